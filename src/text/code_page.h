#ifndef COTCONV_TEXT_CODE_PAGE_H
#define COTCONV_TEXT_CODE_PAGE_H

// Code page 1252, Windows' Western European code page, which the inputs are
// read in: its letters and digits, and its bytes for Unicode characters.

#include <cstdint>

namespace cotconv {

// Letters, and letters or digits, of code page 1252 from a fixed table, so
// that platforms without the Windows calls classify bytes as Windows does.
// Never fail.
bool is_cp1252_letter(unsigned char c);
bool is_cp1252_letter_or_digit(unsigned char c);

// The code page 1252 byte for one UTF-16 code unit that is no surrogate, '?'
// when the code page lacks that character; the narrow, thin and figure
// spaces give the no-break space.
unsigned char cp1252_from_utf16(std::uint16_t unit);

}  // namespace cotconv

#endif
