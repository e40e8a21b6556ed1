#ifndef COTCONV_CONVERT_VALUE_RULES_H
#define COTCONV_CONVERT_VALUE_RULES_H

// Every rule of what a field may hold, stated once. The plain checks
// (price_check, code_check, quote_date), the fast checks that read blocks of
// bytes (simd.h and its users) and the record writer all take their classes
// and limits from the names below, and never write them again.
//
// The contract between the two kinds of check: a fast check may send a
// valid value on to the plain check, at the cost of time alone, but it may
// never accept a value that the plain check refuses, nor write one
// otherwise than the plain path would. tests/value_agreement_test.cc holds
// every path to it over every short text of the characters that matter.
//
// Changing a rule here changes it everywhere: prices with at most two
// decimals is kMaxPriceDecimals = 2; the apostrophe as a grouping space is
// one more entry in kGroupingSpaces.

#include <array>
#include <bit>
#include <cstddef>
#include <string_view>

namespace cotconv::rules {

// The digits, a range of consecutive bytes.
inline constexpr char kFirstDigit = '0';
inline constexpr unsigned kDigitCount = 10;
constexpr bool is_digit(char c) {
  return static_cast<unsigned char>(c - kFirstDigit) < kDigitCount;
}

// The separators between the fields of a line.
inline constexpr std::array<char, 2> kFieldSeparators = {'\t', ';'};
constexpr bool is_field_separator(char c) {
  return c == kFieldSeparators[0] || c == kFieldSeparators[1];
}

// A quoted field, as a spreadsheet saves it.
inline constexpr char kQuote = '"';

// The decimal separators of a price, written as the point in a record. The
// fast checks find both with one compare, since they differ in one bit.
inline constexpr char kDecimalPoint = '.';
inline constexpr char kDecimalComma = ',';
constexpr bool is_decimal_separator(char c) {
  return c == kDecimalPoint || c == kDecimalComma;
}
inline constexpr char kDecimalSeparatorsBit = kDecimalPoint ^ kDecimalComma;
static_assert(
    std::popcount(static_cast<unsigned char>(kDecimalSeparatorsBit)) == 1);

// The most digits a price may have after its separator.
inline constexpr int kMaxPriceDecimals = 3;

// The spaces that group the thousands of a price or a volume, or the digits
// of a code, left out of a record.
inline constexpr std::array<char, 2> kGroupingSpaces = {' ', '\xA0'};
constexpr bool is_grouping_space(char c) {
  for (const char space : kGroupingSpaces)
    if (c == space) return true;
  return false;
}

// The spaces a spreadsheet pads a code or the history ticker with.
inline constexpr std::array<char, 2> kPaddingSpaces = {' ', '\xA0'};
constexpr bool is_padding_space(char c) {
  return c == kPaddingSpaces[0] || c == kPaddingSpaces[1];
}
constexpr std::string_view without_padding_spaces(std::string_view text) {
  while (!text.empty() && is_padding_space(text.front())) text.remove_prefix(1);
  while (!text.empty() && is_padding_space(text.back())) text.remove_suffix(1);
  return text;
}

// The signs a code's number may start with.
constexpr bool is_sign(char c) { return c == '+' || c == '-'; }

// The shape of an ISIN: kIsinSize characters, the first kIsinLetters of
// them letters, the others letters or digits.
inline constexpr std::size_t kIsinSize = 12;
inline constexpr std::size_t kIsinLetters = 2;

// A Sicovam code of up to this many digits cannot pass 32 bits.
inline constexpr std::size_t kShortSicovamDigits = 9;

// The dates: YYYYMMDD in a daily file's name; in a history line, day, month
// and year, the day and the month of one or two digits, the year of four or
// two, any one non-digit between them, or year, month and day alike. The
// usual history date, dd/mm/yyyy, is kUsualHistoryDateSize bytes, with its
// non-digits at kUsualHistoryDateGaps.
inline constexpr std::size_t kFileDateDigits = 8;
inline constexpr std::size_t kLongestDatePiece = 4;
inline constexpr std::size_t kUsualHistoryDateSize = 10;
inline constexpr std::array<std::size_t, 2> kUsualHistoryDateGaps = {2, 5};
// A two-digit year below this is of the 2000s, from it of the 1900s.
inline constexpr int kFirstTwoDigitYearOf1900s = 69;
inline constexpr int kFirstYear = 1900;
inline constexpr int kLastYear = 2099;
// True when the numbers are a day of the calendar within those years.
constexpr bool is_calendar_day(int year, int month, int day) {
  if (year < kFirstYear || year > kLastYear || month < 1 || month > 12 ||
      day < 1)
    return false;
  // Within these years, a year divisible by 4 is a leap year except 1900.
  static_assert(kFirstYear == 1900 && kLastYear < 2100);
  const bool leap = year % 4 == 0 && year != 1900;
  constexpr int kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return day <= (month == 2 && leap ? 29 : kDays[month - 1]);
}

}  // namespace cotconv::rules

#endif
