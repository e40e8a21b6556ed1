#ifndef COTCONV_CONVERT_CODE_CHECK_H
#define COTCONV_CONVERT_CODE_CHECK_H

#include <array>
#include <optional>
#include <string_view>

// True when `code` is 12 characters: two letters, then ten letters or digits,
// as the ANSI code page classifies them. No check digit is computed.
bool is_isin_shaped(std::string_view code);

// Room for the longest ticker made from a number: "-2147483648".
using TickerDigits = std::array<char, 12>;

// The ticker for the code field of a daily line: the code itself when it is
// ISIN-shaped, otherwise its number written in decimal, the digits kept in
// `digits`. Empty (no ticker) when that number is 0.
std::optional<std::string_view> ticker_from_code(std::string_view code,
                                                 TickerDigits& digits);

#endif
