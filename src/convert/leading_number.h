#ifndef COTCONV_CONVERT_LEADING_NUMBER_H
#define COTCONV_CONVERT_LEADING_NUMBER_H

#include <cstdint>
#include <string_view>

// The value of the number at the start of `text`: white space skipped, one
// optional sign, then decimal digits up to the first other character, wrapping
// modulo 2^32. A text with no digits there is 0. Never fails.
std::int32_t leading_number(std::string_view text);

// The characters of `text` from `begin` (0-based) for at most `count`
// characters; characters past the end of `text` are absent.
std::string_view text_piece(std::string_view text, std::size_t begin,
                            std::size_t count = std::string_view::npos);

#endif
