#ifndef COTCONV_CONVERT_DATE_COLUMNS_H
#define COTCONV_CONVERT_DATE_COLUMNS_H

// A record's date columns, between its ticker and its prices: the period's
// "D" when asked, DTYYMMDD and TIME, as in "D,100611,0,". Each writer takes
// a record's room, which holds kMaxDateColumns bytes for them, and returns
// the columns' end.

#include <array>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/output_buffer.h"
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

// The file's date columns that fit a block, the same in every record of a
// daily file. Their size is only known at run time, so put() would pick its
// copy by it and become a call; the room holds kMaxDateColumns bytes, so a
// whole block goes out instead.
inline char* put_block_date_columns(char* at, const DateColumns& columns) {
  std::memcpy(at, columns.text.data(), kDateColumnsBlock);
  return at + columns.size;
}

// The file's date columns, whatever their size.
inline char* put_file_date_columns(char* at, const DateColumns& columns) {
  if (!date_columns_fit_block(columns)) return put(at, columns.view());
  return put_block_date_columns(at, columns);
}

// The columns from the date on, "yymmdd,0,", of a history date of the usual
// shape dd/mm/yyyy at `field`, by moving its digits, as writing the numbers
// would; straight into the output, since bytes just stored elsewhere would
// be slow to load back.
inline char* put_usual_history_date(char* at, const char* field) {
  if constexpr (std::endian::native == std::endian::little) {
    std::uint64_t head;  // ddxmmxyy
    std::uint64_t tail;  // xmmxyyyy
    std::memcpy(&head, field, 8);
    std::memcpy(&tail, field + 2, 8);
    const std::uint64_t yymmdd =
        (tail >> 48) | ((head >> 24) & 0xFFFF) << 16 | (head & 0xFFFF) << 32;
    const std::uint64_t columns =
        yymmdd | std::uint64_t{','} << 48 | std::uint64_t{'0'} << 56;
    std::memcpy(at, &columns, 8);
    at[8] = ',';
    return at + 9;
  }
  at[0] = field[8];
  at[1] = field[9];
  at[2] = field[3];
  at[3] = field[4];
  at[4] = field[0];
  at[5] = field[1];
  std::memcpy(at + 6, ",0,", 4);
  return at + 9;
}

// put_usual_history_date's columns, the period's first when asked.
inline char* put_usual_history_date_columns(char* at, const char* field,
                                            bool with_period) {
  if (with_period) {
    std::memcpy(at, "D,", 2);
    at += 2;
  }
  return put_usual_history_date(at, field);
}

// The columns of a history line's accepted date, the text `field` that
// date_from_history_field read as `date`. An accepted date of ten
// characters whose third is no digit has the usual shape, whose digits are
// moved; any other is written from its numbers.
char* put_history_date_columns(char* at, std::string_view field, QuoteDate date,
                               bool with_period);

}  // namespace cotconv

#endif
