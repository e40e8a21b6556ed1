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
