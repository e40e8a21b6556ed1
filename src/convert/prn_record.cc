#include "convert/prn_record.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>

#include "convert/code_check.h"
#include "convert/date_columns.h"
#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv {

namespace {

constexpr std::string_view kHeaderWithPeriod =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
constexpr std::string_view kHeaderWithoutPeriod =
    "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
    "\r\n";

// What a record holds besides its texts: the 'X', the comma after the
// ticker, and ",0\r\n" after the volume.
constexpr std::size_t kRecordPunctuation = 6;

// The bytes from the first price's start to the volume's end.
std::size_t values_span(const RecordValues& values) {
  return static_cast<std::size_t>(values.volume.data() + values.volume.size() -
                                  values.prices[0].data());
}

// Copies kValuesReadAhead bytes in four moves, each decimal comma written
// as a point (the volume holds none), and returns whether the first `size`
// bytes are free of grouping spaces; when they are not, what was written is
// of no use. Left to itself, the compiler makes a string instruction of the
// copy, slow to start.
template <typename K>
bool copy_values_block(char* to, const char* from, std::size_t size) {
  static_assert(kValuesReadAhead == 64);
  const std::uint64_t spaces = K::copy_values64(to, from);
  const std::uint64_t inside =
      size >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << size) - 1;
  return (spaces & inside) == 0;
}

// The columns after the volume, TIME's companion O/I and the line's end. A
// word of known size: through put() the compiler may make a call of it.
char* put_record_end(char* at) {
  constexpr std::string_view kEnd = ",0\r\n";
  std::memcpy(at, kEnd.data(), kEnd.size());
  return at + kEnd.size();
}

// Copies the values that passed the block check, digits and points alone, as
// whole blocks: three hold nearly every line's, and none holds more than 63
// bytes. Each decimal comma is written as a point.
template <typename K>
void copy_checked_values(char* to, const char* from, std::size_t size) {
  K::copy_checked64(to, from, size);
}

// A price that passed the check, without its spaces and with '.' as its
// separator.
char* put_price(char* at, std::string_view price) {
  for (const char c : price) {
    if (rules::is_grouping_space(c)) continue;
    *at++ = rules::is_decimal_separator(c) ? rules::kDecimalPoint : c;
  }
  return at;
}

// A volume without its spaces.
char* put_volume(char* at, std::string_view volume) {
  for (const char c : volume)
    if (!rules::is_grouping_space(c)) *at++ = c;
  return at;
}

// Writes the ticker and its comma, where the room for the ticker holds
// kTickerReadAhead bytes more.
char* put_ticker(char* at, const RecordTicker& ticker) {
  const std::string_view text = ticker.text.text;
  if (ticker.x_prefix) *at++ = 'X';
  // Codes and numbers alternate from line to line: copying them alike keeps
  // the branch on their length out.
  if (text.size() <= kTickerReadAhead) {
    check_read_ahead(ticker.text, kTickerReadAhead - text.size());
    std::memcpy(at, text.data(), kTickerReadAhead);
    at += text.size();
  } else {
    at = put(at, text);
  }
  *at++ = ',';
  return at;
}

// The room a record takes, with the read-ahead of its copies: every path
// reserves the same, so that the output is flushed, and may fail, at the
// same records on every path.
constexpr std::size_t record_room(std::size_t ticker_size,
                                  std::size_t values_room) {
  return ticker_size + kTickerReadAhead + kMaxDateColumns + values_room +
         kRecordPunctuation;
}

// Reserves room for a record whose date columns come next, and writes its
// ticker. Each piece's room is what its copy writes: the ticker's and the
// values' copies may write a whole block of read-ahead bytes.
char* start_record(OutputBuffer& out, const RecordTicker& ticker,
                   const RecordValues& values) {
  const std::string_view text = ticker.text.text;
  // Values that passed the block check span less than their block.
  const std::size_t values_room =
      values.passed_block_check
          ? kValuesReadAhead
          : std::max(values_span(values), kValuesReadAhead);
  return put_ticker(reserve(out, record_room(text.size(), values_room)),
                    ticker);
}

// Writes the record's prices, volume and end.
template <typename K>
char* put_values(char* at, const RecordValues& values) {
  const char* const first = values.prices[0].data();
  const std::size_t size = values_span(values);
  if (values.passed_block_check) {
    check_read_ahead(slack_part(values.line, std::string_view(first, size)),
                     kValuesReadAhead - size);
    copy_checked_values<K>(at, first, size);
    // Four stores at the prices' ends cost less than a walk over the bits.
    for (std::string_view price : values.prices)
      at[price.data() + price.size() - first] = ',';
    return put_record_end(at + size);
  }
  // The prices and the volume are usually one separator apart in the line,
  // and free of spaces: copied in one piece, each separator then becomes a
  // comma.
  std::size_t fields_size = values.volume.size() + values.prices.size();
  for (std::string_view price : values.prices) fields_size += price.size();
  if (fields_size == size && size <= kValuesReadAhead && !values.by_character) {
    check_read_ahead(slack_part(values.line, std::string_view(first, size)),
                     kValuesReadAhead - size);
    if (copy_values_block<K>(at, first, size)) {
      for (std::string_view price : values.prices)
        at[price.data() + price.size() - first] = ',';
      return put_record_end(at + size);
    }
  }
  // Quoted fields, spaces, or a long line: a character at a time.
  for (std::string_view price : values.prices) {
    at = put_price(at, price);
    *at++ = ',';
  }
  at = put_volume(at, values.volume);
  return put_record_end(at);
}

// The file's date columns that fit a block, the same in every record of a
// daily file. Their size is only known at run time, so put() would pick its
// copy by it and become a call; the room holds kMaxDateColumns bytes, so a
// whole block goes out instead.
char* put_block_date_columns(char* at, const DateColumns& columns) {
  std::memcpy(at, columns.text.data(), kDateColumnsBlock);
  return at + columns.size;
}

// The file's date columns, whatever their size.
char* put_file_date_columns(char* at, const DateColumns& columns) {
  if (!date_columns_fit_block(columns)) return put(at, columns.view());
  return put_block_date_columns(at, columns);
}

// The columns from the date on, "yymmdd,0,", of a history date of the usual
// shape dd/mm/yyyy at `field`, by moving its digits, as writing the numbers
// would; straight into the output, since bytes just stored elsewhere would
// be slow to load back.
char* put_usual_history_date(char* at, const char* field) {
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
char* put_usual_history_date_columns(char* at, const char* field,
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
// moved, as whole words: a short copy of a text whose size the compiler no
// longer sees becomes a call. Any other is written from its numbers.
char* put_history_date_columns(char* at, std::string_view field, QuoteDate date,
                               bool with_period) {
  if (field.size() != rules::kUsualHistoryDateSize ||
      rules::is_digit(field[rules::kUsualHistoryDateGaps[0]]))
    return put(at, date_columns(date, with_period).view());
  return put_usual_history_date_columns(at, field.data(), with_period);
}

}  // namespace

std::string_view prn_header(bool with_period) {
  return with_period ? kHeaderWithPeriod : kHeaderWithoutPeriod;
}

// A record's date columns, the file's or the line's.
char* put_date_columns(char* at, const RecordDate& date) {
  return date.file_columns != nullptr
             ? put_file_date_columns(at, *date.file_columns)
             : put_history_date_columns(at, date.history_field,
                                        date.history_date, date.with_period);
}

template <typename K>
void write_record(OutputBuffer& out, const RecordTicker& ticker,
                  const RecordDate& date, const RecordValues& values) {
  char* at = start_record(out, ticker, values);
  commit(out, put_values<K>(put_date_columns(at, date), values));
}

// Writes the values of a usual line and the record's end, as
// put_values would: whole blocks, each decimal comma as a point, and a store
// at each of the four prices' ends.
template <typename K>
char* put_usual_values(char* at, const char* values, std::size_t size,
                       std::uint64_t ends) {
  copy_checked_values<K>(at, values, size);
  for (int price = 0; price < 4; ++price, ends &= ends - 1)
    at[std::countr_zero(ends)] = ',';
  return put_record_end(at + size);
}

std::size_t usual_record_room(std::size_t ticker_size) {
  return record_room(ticker_size, kValuesReadAhead);
}

template <typename K>
char* put_usual_daily_record(char* at, SlackText ticker, bool x_prefix,
                             const DateColumns& columns, const char* values,
                             std::size_t size, std::uint64_t ends) {
  at = put_block_date_columns(put_ticker(at, {ticker, x_prefix}), columns);
  return put_usual_values<K>(at, values, size, ends);
}

RecordHead record_head(const RecordTicker& ticker, bool with_period) {
  RecordHead head{};
  const std::size_t size =
      ticker.x_prefix + ticker.text.text.size() + 1 + (with_period ? 2 : 0);
  if (size > head.text.size()) {
    head.size = size;
    return head;
  }
  // A short ticker's read-ahead copy stays within the block.
  static_assert(1 + kTickerReadAhead <= sizeof(RecordHead::text));
  char* at = put_ticker(head.text.data(), ticker);
  if (with_period) at = put(at, "D,");
  head.size = static_cast<std::size_t>(at - head.text.data());
  return head;
}

template <typename K>
char* put_usual_history_record(char* at, const RecordHead& head,
                               const RecordTicker& ticker,
                               const char* date_field, bool with_period,
                               const char* values, std::size_t size,
                               std::uint64_t ends) {
  // The head as one block: the record's room holds its ticker's read-ahead
  // and the longest date columns, more than the block's bytes past it.
  static_assert(sizeof(RecordHead::text) <= kTickerReadAhead + kMaxDateColumns);
  if (head.size <= head.text.size()) {
    std::memcpy(at, head.text.data(), head.text.size());
    at = put_usual_history_date(at + head.size, date_field);
  } else {
    at = put_usual_history_date_columns(put_ticker(at, ticker), date_field,
                                        with_period);
  }
  return put_usual_values<K>(at, values, size, ends);
}

template void write_record<simd::Plain>(OutputBuffer&, const RecordTicker&,
                                        const RecordDate&, const RecordValues&);
template char* put_usual_daily_record<simd::Plain>(char*, SlackText, bool,
                                                   const DateColumns&,
                                                   const char*, std::size_t,
                                                   std::uint64_t);
template char* put_usual_history_record<simd::Plain>(char*, const RecordHead&,
                                                     const RecordTicker&,
                                                     const char*, bool,
                                                     const char*, std::size_t,
                                                     std::uint64_t);
#ifdef COTCONV_SSE2
template void write_record<simd::Sse2>(OutputBuffer&, const RecordTicker&,
                                       const RecordDate&, const RecordValues&);
template void write_record<simd::Avx2>(OutputBuffer&, const RecordTicker&,
                                       const RecordDate&, const RecordValues&);
template char* put_usual_daily_record<simd::Sse2>(char*, SlackText, bool,
                                                  const DateColumns&,
                                                  const char*, std::size_t,
                                                  std::uint64_t);
template char* put_usual_history_record<simd::Sse2>(char*, const RecordHead&,
                                                    const RecordTicker&,
                                                    const char*, bool,
                                                    const char*, std::size_t,
                                                    std::uint64_t);
template char* put_usual_daily_record<simd::Avx2>(char*, SlackText, bool,
                                                  const DateColumns&,
                                                  const char*, std::size_t,
                                                  std::uint64_t);
template char* put_usual_history_record<simd::Avx2>(char*, const RecordHead&,
                                                    const RecordTicker&,
                                                    const char*, bool,
                                                    const char*, std::size_t,
                                                    std::uint64_t);
#endif

}  // namespace cotconv
