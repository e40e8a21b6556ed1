#ifndef COTCONV_CONVERT_CODE_CHECK_H
#define COTCONV_CONVERT_CODE_CHECK_H

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv {

// True when `code` is 12 characters: two letters, then ten letters or digits,
// as the ANSI code page classifies them. No check digit is computed.
bool is_isin_shaped(std::string_view code);

// A ticker of at most kTickerReadAhead bytes is copied as one block of that
// size.
inline constexpr std::size_t kTickerReadAhead = 16;
static_assert(kTickerReadAhead <= kReadAhead);

// Room for the longest ticker made from a number, "-2147483648", and for
// reading kTickerReadAhead bytes from its start.
using TickerDigits = std::array<char, kTickerReadAhead>;

// The ticker for the code field of a daily line, read without the spaces
// (0x20 and the no-break space 0xA0) at its start and end: the code itself
// when it is ISIN-shaped, otherwise its number written in decimal: a part of
// `code` when the code is that number with leading zeros (the usual Sicovam
// code), the digits kept in `digits` otherwise; signs may come before the
// digits, spaces among them, and zero decimals after them ("12005,00" is
// 12005). Empty (no ticker) when the code holds a letter and is not
// ISIN-shaped, any other character, decimals that are not zero, a number
// past 32 bits, or when its number is 0: its digits alone would name another
// security.
std::optional<std::string_view> ticker_from_code(std::string_view code,
                                                 TickerDigits& digits);

// ticker_from_code, with an ISIN of ASCII letters and digits, the common
// case, checked sixteen bytes at once; reads up to kCodeReadAhead bytes past
// the code: they must lie within its slack.
inline constexpr std::size_t kCodeReadAhead = 16;
static_assert(kCodeReadAhead <= kReadAhead);
// `K`: the set of blocks (simd.h) that reads the bytes.
template <typename K = simd::Baseline>
std::optional<std::string_view> ticker_from_code_read_ahead(
    SlackText code, TickerDigits& digits);

}  // namespace cotconv

#endif
