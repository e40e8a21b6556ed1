#ifndef COTCONV_CONVERT_DATE_COLUMNS_H
#define COTCONV_CONVERT_DATE_COLUMNS_H

// A record's date columns, between its ticker and its prices: the period's
// "D" when asked, DTYYMMDD and TIME, as in "D,100611,0,", made once for a
// daily file's records. The record (prn_record.cc) writes them, in a room
// that holds kMaxDateColumns bytes for them.

#include <array>
#include <cstddef>
#include <string_view>

#include "convert/quote_date.h"

namespace cotconv {

// Date columns made once, as a daily file's are for all its records.
struct DateColumns {
  std::array<char, 64> text;
  std::size_t size;
  std::string_view view() const { return {text.data(), size}; }
};

// The most a record's date columns take.
inline constexpr std::size_t kMaxDateColumns = sizeof(DateColumns::text);

// The date columns of `date`; never fails.
DateColumns date_columns(QuoteDate date, bool with_period);

// The most date columns that go out as one block: a calendar date's, at
// most "D,yymmdd,0,", always do.
inline constexpr std::size_t kDateColumnsBlock = 16;
static_assert(kDateColumnsBlock <= kMaxDateColumns);
inline bool date_columns_fit_block(const DateColumns& columns) {
  return columns.size <= kDateColumnsBlock;
}

}  // namespace cotconv

#endif
