#ifndef COTCONV_CONVERT_QUOTE_DATE_H
#define COTCONV_CONVERT_QUOTE_DATE_H

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv {

// A quotation date: year, month and day as numbers.
struct QuoteDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
};

// True when `date` is a day of the calendar from 1 January 1900 to
// 31 December 2099, leap years included; false for any other values.
bool is_calendar_date(QuoteDate date);

// True when the digit mask of a history date's first bytes, bit i for byte
// i, is that of the usual shape dd/mm/yyyy: digits all but at the gaps.
constexpr bool is_usual_history_date(unsigned digits) {
  constexpr unsigned kWhole = (1u << rules::kUsualHistoryDateSize) - 1;
  constexpr unsigned kUsual = kWhole &
                              ~(1u << rules::kUsualHistoryDateGaps[0]) &
                              ~(1u << rules::kUsualHistoryDateGaps[1]);
  return (digits & kWhole) == kUsual;
}

// Each pair of digits of a word read from memory, as a number in its first
// byte: ten times the first and the second, no byte above 165.
constexpr std::uint64_t digit_pairs(std::uint64_t word) {
  const std::uint64_t values = word & 0x0F0F0F0F0F0F0F0FULL;
  return values * 10 + (values >> 8);
}

// A date of the common shape dd/mm/yyyy whose digits are checked already:
// `head` holds its first eight bytes and `tail` the eight from its third, in
// memory order, on a little-endian machine: stores it in `date` and
// returns whether it is a calendar date. Hot: kept inline in its callers.
[[gnu::always_inline]] inline bool usual_date_from_words(std::uint64_t head,
                                                         std::uint64_t tail,
                                                         QuoteDate& date) {
  const std::uint64_t head_pairs = digit_pairs(head);
  const std::uint64_t tail_pairs = digit_pairs(tail);
  const auto day = static_cast<unsigned>(head_pairs & 0xFF);
  const auto month = static_cast<unsigned>((head_pairs >> 24) & 0xFF);
  const auto year = static_cast<unsigned>((head_pairs >> 48) & 0xFF) * 100 +
                    static_cast<unsigned>((tail_pairs >> 48) & 0xFF);
  date = QuoteDate{static_cast<std::int32_t>(year),
                   static_cast<std::int32_t>(month),
                   static_cast<std::int32_t>(day)};
  // Every month has its first 28 days.
  if ((year - unsigned{rules::kFirstYear} <=
       unsigned{rules::kLastYear - rules::kFirstYear}) &
      (month - 1 < 12) & (day - 1 < 28))
    return true;
  return is_calendar_date(date);
}

// usual_date_from_words, for a caller that needs the answer alone: a day of
// 1 to 28, a month of 1 to 12 and a century of the years kFirstYear to
// kLastYear make a calendar date whatever the year's last two digits, so
// that these need no number; any other date is read whole.
[[gnu::always_inline]] inline bool is_usual_calendar_date(std::uint64_t head,
                                                          std::uint64_t tail) {
  static_assert(rules::kFirstYear % 100 == 0 && rules::kLastYear % 100 == 99);
  constexpr unsigned kFirstCentury = rules::kFirstYear / 100;
  constexpr unsigned kLastCentury = rules::kLastYear / 100;
  // dd/mm/yyyy: as in usual_date_from_words, the day's number in byte 0,
  // the month's in byte 3 and the century's in byte 6.
  const std::uint64_t pairs = digit_pairs(head);
  const auto day = static_cast<unsigned>(pairs & 0xFF);
  const auto month = static_cast<unsigned>((pairs >> 24) & 0xFF);
  const auto century = static_cast<unsigned>((pairs >> 48) & 0xFF);
  if ((day - 1 < 28) & (month - 1 < 12) &
      (century - kFirstCentury <= kLastCentury - kFirstCentury))
    return true;
  QuoteDate date;
  return usual_date_from_words(head, tail, date);
}

// Reads `text` as a date written YYYYMMDD. True, with the date stored in
// `date`, when it is exactly eight digits that give a calendar date from
// 19000101 to 20991231; false otherwise (a non-digit, another length, a
// month 13, a 30 February, a year outside 1900..2099), `date` then left as
// it was.
bool date_from_digits(std::string_view text, QuoteDate& date);

// Reads a history line's first field as day, month, year, each of the day
// and the month one or two digits, the year four, or two (69 to 99 are
// 1969 to 1999, 00 to 68 are 2000 to 2068), with any one non-digit
// character between them (11/06/2010, 1/6/2010, 11.06.2010, 11/06/10), or
// as year, month, day alike (2010-06-11). True, with the date stored in
// `date`, when
// the field has one of these shapes and gives a calendar date of 1900 to
// 2099; false otherwise, `date` then holding nothing of use.
bool date_from_history_field(std::string_view field, QuoteDate& date);

// date_from_history_field, with the common shape dd/mm/yyyy checked sixteen
// bytes at once, which reads up to kHistoryDateReadAhead bytes past the
// field: they must lie within its slack.
inline constexpr std::size_t kHistoryDateReadAhead = 16;
static_assert(kHistoryDateReadAhead <= kReadAhead);
// `K`: the set of blocks (simd.h) that reads the bytes.
template <typename K = simd::Baseline>
bool date_from_history_field_read_ahead(SlackText field, QuoteDate& date);

}  // namespace cotconv

#endif
