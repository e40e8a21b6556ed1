#ifndef COTCONV_TEXT_ANSI_LETTERS_H
#define COTCONV_TEXT_ANSI_LETTERS_H

namespace cotconv {

// Letters, and letters or digits, of the system's ANSI code page: Windows'
// own classification there (IsCharAlphaA, IsCharAlphaNumericA); elsewhere,
// where the system has no such code page, code page 1252's. Never fail.
// Implemented in the platform's file (platform-posix.cc, platform-win32.cc);
// declared here, with the code page tables, so that the conversion asks
// about letters without including the platform layer.
bool is_ansi_letter(unsigned char c);
bool is_ansi_letter_or_digit(unsigned char c);

}  // namespace cotconv

#endif
