#ifndef COTCONV_CONVERT_PRN_RECORD_H
#define COTCONV_CONVERT_PRN_RECORD_H

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/date_columns.h"
#include "convert/output_buffer.h"
#include "convert/quote_date.h"
#include "convert/read_ahead.h"
#include "convert/simd.h"

namespace cotconv {

// The PRN quote format: a header line, then one record per quotation, each
// ended by CR LF:
//   TICKER,PER,DTYYMMDD,TIME,OPEN,HIGH,LOW,CLOSE,VOLUME,O/I
// with PER "D" (left out with the period), DTYYMMDD the year less 2000 (less
// 1900 before 2000), the month and the day, each at least two digits wide,
// TIME and O/I 0, the prices written with '.' as their separator and the
// prices and the volume without their spaces (0x20 and the no-break space
// 0xA0), so that every record has the header's columns.

// The header line, with or without the period column.
std::string_view prn_header(bool with_period);

// A record's ticker: when it is at most kTickerReadAhead bytes long, that
// many bytes are read from its start, and they must lie within its slack.
struct RecordTicker {
  SlackText text;
  bool x_prefix;  // an "X" in front
};

// What begins every record of a history file, the same for each: the 'X'
// when asked, the ticker, its comma and the period's column when asked.
// Written as one block when it fits `text`; by its parts otherwise.
struct RecordHead {
  std::array<char, 32> text;
  std::size_t size;  // above text.size(): the head is written by its parts
};

// The head of the records of `ticker`, whose slack holds its read-ahead;
// never fails.
RecordHead record_head(const RecordTicker& ticker, bool with_period);

// The prices and the volume of a line, as one record's last columns; the
// prices have passed is_valid_price and the volume is_valid_volume. They lie
// in `line`, and kValuesReadAhead bytes are read from the first price's
// start when the values span no more: they must lie within the line's slack.
inline constexpr std::size_t kValuesReadAhead = 64;
static_assert(kValuesReadAhead <= kReadAhead);
// `passed_block_check` says that the values passed values_pass_read_ahead,
// the check of all five in one block: they then hold digits and points
// alone, one separator apart, and are copied as whole blocks with no look
// for spaces.
struct RecordValues {
  std::span<const std::string_view, 4> prices;  // open, high, low, close
  std::string_view volume;
  SlackText line;
  bool passed_block_check = false;
  // The careful path: each value is written a character at a time.
  bool by_character = false;
};

// A record's date columns: the file's, in the daily layout; made from the
// line's date field, which date_from_history_field accepted and read into
// `history_date`, in the history layout.
struct RecordDate {
  const DateColumns* file_columns;  // null in the history layout
  std::string_view history_field;
  QuoteDate history_date;
  bool with_period;
};

// The records of a usual line, as the hot loop's second stage checked it,
// written at `at` as write_record would write them; each returns the end.
// The line's values are the `size` bytes (below 64) at `values`, digits
// and the prices' one '.' or ',' alone, the four prices' ends at the bits
// of `ends`, bit i for values[i]. kValuesReadAhead bytes are read from
// `values`: they must be readable. The room at `at` must hold
// usual_record_room() bytes of the ticker's size.
std::size_t usual_record_room(std::size_t ticker_size);
// A daily line's, with `ticker` from its code and the file's date columns,
// which fit a block (date_columns_fit_block).
template <typename K = simd::Baseline>
char* put_usual_daily_record(char* at, SlackText ticker, bool x_prefix,
                             const DateColumns& columns, const char* values,
                             std::size_t size, std::uint64_t ends);
// A history line's, whose date field at `date_field` has the usual shape
// dd/mm/yyyy and is a calendar date; `head` is record_head()'s.
template <typename K = simd::Baseline>
char* put_usual_history_record(char* at, const RecordHead& head,
                               const RecordTicker& ticker,
                               const char* date_field, bool with_period,
                               const char* values, std::size_t size,
                               std::uint64_t ends);

// Where the records go: the room of the output buffer, written through a
// cursor of its own. A store through a pointer to bytes may change any
// value that lies in memory, so that every value read from the buffer or
// the file would otherwise be read again after each record.
struct RecordCursor {
  OutputBuffer& out;
  char* at;           // the end of the records written
  const char* limit;  // the end of the room
};

// Takes the records written into the buffer.
inline void commit_cursor(RecordCursor& cursor) {
  commit(cursor.out, cursor.at);
}

// Takes what the buffer holds since a write through it.
inline void follow_buffer(RecordCursor& cursor) {
  cursor.at = cursor.out.data.data() + cursor.out.used;
  cursor.limit = cursor.out.data.data() + cursor.out.data.size();
}

// The room for a record at cursor.at, usual_record_room()'s for its
// ticker, made as write_record makes it, so that the output is flushed, and
// may fail, at the same records on every path. False when a flush for it
// has failed: the line is then left to the field checks, whose record the
// failed buffer loses as it would have lost this one, and which end the
// loop. The test of the failure is made only where a flush is.
inline bool make_room(RecordCursor& cursor, std::size_t room) {
  if (static_cast<std::size_t>(cursor.limit - cursor.at) >= room) [[likely]]
    return true;
  commit_cursor(cursor);
  reserve(cursor.out, room);
  follow_buffer(cursor);
  return !cursor.out.failed;
}

// Writes one record. Never fails: the buffer remembers a failed write.
// `K`: the set of blocks (simd.h) that copies the values.
template <typename K = simd::Baseline>
void write_record(OutputBuffer& out, const RecordTicker& ticker,
                  const RecordDate& date, const RecordValues& values);

}  // namespace cotconv

#endif
