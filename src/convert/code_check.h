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

// True for the masks of an ISIN of ASCII letters and digits, the common
// case, bit i for the code's byte i of its kIsinSize: two letters, then ten
// letters or digits.
constexpr bool is_usual_isin(unsigned letters, unsigned digits) {
  constexpr unsigned kCode = (1u << rules::kIsinSize) - 1;
  constexpr unsigned kLetters = (1u << rules::kIsinLetters) - 1;
  return ((letters | digits) & kCode) == kCode &&
         (letters & kLetters) == kLetters;
}

// The ticker of a Sicovam code of at most kShortSicovamDigits digits alone,
// the common case, too few to wrap: its number is its text without the
// leading zeros. Empty when it is all zeros: its number 0 names nothing.
constexpr std::string_view short_sicovam_ticker(std::string_view digits) {
  std::size_t zeros = 0;
  while (zeros < digits.size() && digits[zeros] == rules::kFirstDigit) ++zeros;
  return digits.substr(zeros);
}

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
