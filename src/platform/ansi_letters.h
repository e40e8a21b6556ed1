#ifndef COTCONV_PLATFORM_ANSI_LETTERS_H
#define COTCONV_PLATFORM_ANSI_LETTERS_H

namespace cotconv {

// Letters, and letters or digits, of the system's ANSI code page: Windows'
// own classification there (IsCharAlphaA, IsCharAlphaNumericA); elsewhere,
// where the system has no such code page, code page 1252's. Never fail.
// Implemented in the platform's file (platform-posix.cc, platform-win32.cc).
bool is_ansi_letter(unsigned char c);
bool is_ansi_letter_or_digit(unsigned char c);

}  // namespace cotconv

#endif
