#include "convert/date_columns.h"

#include <charconv>

#include "convert/output_buffer.h"

namespace cotconv {

namespace {

// A number written at least two characters wide, as "%02ld" would.
char* put_two_digits_at_least(char* at, std::int64_t value) {
  if (value >= 0 && value <= 99) {  // nearly every date piece
    *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
  }
  return std::to_chars(at, at + 24, value).ptr;
}

std::int64_t reduced_year(std::int32_t year) {
  return year >= 2000 ? std::int64_t{year} - 2000 : std::int64_t{year} - 1900;
}

// The columns around the DTYYMMDD field's text.
DateColumns framed_date_columns(std::string_view date_field, bool with_period) {
  DateColumns columns;
  char* at = columns.text.data();
  if (with_period) at = put(at, "D,");
  at = put(at, date_field);
  at = put(at, ",0,");
  columns.size = static_cast<std::size_t>(at - columns.text.data());
  return columns;
}

}  // namespace

DateColumns date_columns(QuoteDate date, bool with_period) {
  char field[48];
  char* at = put_two_digits_at_least(field, reduced_year(date.year));
  at = put_two_digits_at_least(at, date.month);
  at = put_two_digits_at_least(at, date.day);
  return framed_date_columns(
      std::string_view(field, static_cast<std::size_t>(at - field)),
      with_period);
}

}  // namespace cotconv
