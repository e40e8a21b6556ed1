#ifndef COTCONV_CONVERT_USUAL_LINES_H
#define COTCONV_CONVERT_USUAL_LINES_H

// The hot loop's second stage: each whole line the reader holds, judged
// from the masks of the first stage (block_classes.h) and written as its
// record (prn_record.h), with no other look at its bytes than the code's
// letters, the name's line feeds, the date's digits and gaps, the line's
// end and the copy. It takes
// the usual line alone, which it can prove valid: one separator between
// fields, a code that is an ISIN of ASCII letters and digits or a short
// Sicovam number, a history date written dd/mm/yyyy, values of digits and
// the prices' one '.' or ','. Any
// other line goes to the field checks (quote_file.cc), which judge it and
// report it as they would have: the rules come from the same homes
// (value_rules.h, and the mask forms beside each check), so the two never
// differ on a line both take.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/block_classes.h"
#include "convert/code_check.h"
#include "convert/conversion_options.h"
#include "convert/line_reader.h"
#include "convert/output_buffer.h"
#include "convert/price_check.h"
#include "convert/prn_record.h"
#include "convert/quote_date.h"
#include "convert/read_ahead.h"
#include "convert/value_rules.h"

namespace cotconv {

// What stays the same for every line of a file, for both stages and the
// field checks.
struct FileContext {
  // A copy: read through a reference, each line would load it anew.
  ConversionOptions options;
  DateColumns daily_columns;    // the daily layout's date, copied as well
  RecordTicker history_ticker;  // the history layout's ticker
  RecordHead history_head;      // and its records' head
  std::size_t history_room;     // and usual_record_room()
};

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

// True when the values of a line, its `size` bytes (at most kClassBits)
// from the first price on, are five fields one separator apart that end
// with a digit and pass their checks, from the masks of the bytes, bit i for
// byte i: `separators` holds those of the values alone. Four separators:
// three cleared from the bottom, each by s & (s - 1), leave the last alone,
// one bit; none is first or follows another when s & (s << 1 | 1) is 0:
//
//   values        40.10;40,55;39.80;40.20;1234567
//   separators    .....1.....1.....1.....1.......
//   one cleared   ...........1.....1.....1.......
//   two cleared   .................1.....1.......
//   three         .......................1.......   one bit: the last
//   s & (s<<1|1)  ...............................   none first nor doubled
inline bool usual_values(std::uint64_t separators, std::uint64_t digits,
                         std::uint64_t points, std::size_t size) {
  std::uint64_t last = separators & (separators - 1);
  last &= last - 1;
  last &= last - 1;
  return last != 0 && (last & (last - 1)) == 0 &&
         (separators & ((separators << 1) | 1)) == 0 &&
         ((digits >> (size - 1)) & 1) != 0 &&
         values_pass_on_masks(separators, digits, points, size, last);
}

// True when the `size` bytes of a name, 1 to 63 of them at `name`,
// hold a line feed: the line would end within the name, and the fields
// found past it be the next line's. A name is the one field that no class
// bounds, and the line feeds are looked for in its bytes alone, sixteen at
// a time, rather than classified for every byte of the chunk: most names
// take one block. Reads up to 15 bytes past the name, which lies in the
// chunk, within the reader's read-ahead.
static_assert(simd::kBlock - 1 <= kReadAhead);
template <typename K>
inline bool name_holds_line_feed(const char* name, std::size_t size) {
  std::uint64_t feeds = K::line_feed_bits(name);
  for (std::size_t piece = simd::kBlock; piece < size; piece += simd::kBlock)
    feeds |= std::uint64_t{K::line_feed_bits(name + piece)} << piece;
  if (feeds == 0) [[likely]]
    return false;
  return lowest_bit(feeds) < size;
}

// Writes the record of the line at the chunk's byte `at`, its bytes at
// `line`, through `cursor`, and returns its line feed's place in the chunk,
// when it is a usual line; 0, with nothing written, otherwise: a usual
// line's values are shorter than kClassBits, so that its end lies within
// the window of their masks. The masks run past the line's end: what they
// show there counts for nothing, since every field found must end before
// the line does.
// `K`: the blocks that read the code's letters and the name's line feeds,
// and copy the values. `kFeedsFirst`: a daily line's end is read first,
// from the chunk's line feeds (K::kLineFeedsFirst). Hot: kept inline.
template <typename K, bool kHistory, bool kFeedsFirst>
[[gnu::always_inline]] inline std::size_t convert_usual_line(
    const ChunkClasses& chunk, std::size_t at, const char* line,
    const char* readable_end, const FileContext& file, RecordCursor& cursor) {
  // Read first, the line's size up to its line feed, in the two windows of
  // its first 114 bytes: the next line's start then waits on no check of
  // this one, which the processor may still be making.
  std::size_t line_size = 0;
  if constexpr (kFeedsFirst) {
    const std::uint64_t near = class_bits(chunk.line_feeds, at);
    const std::uint64_t far = class_bits(chunk.line_feeds, at + kClassBits);
    line_size = near != 0 ? lowest_bit(near) : kClassBits + lowest_bit(far);
  }
  const std::uint64_t separators = class_bits(chunk.separators, at);
  const std::uint64_t digits = class_bits(chunk.digits, at);
  std::string_view code;
  std::size_t values_at;
  if constexpr (kHistory) {
    // The first separator ends a date of the usual size, whose gaps may be
    // any non-digit but a line feed, which would end the line there.
    constexpr std::uint64_t kDateEnd = std::uint64_t{1}
                                       << rules::kUsualHistoryDateSize;
    if ((separators & (2 * kDateEnd - 1)) != kDateEnd ||
        !is_usual_history_date(static_cast<unsigned>(digits)) ||
        line[rules::kUsualHistoryDateGaps[0]] == '\n' ||
        line[rules::kUsualHistoryDateGaps[1]] == '\n' ||
        std::endian::native != std::endian::little)
      return 0;
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, line, 8);
    std::memcpy(&tail, line + 2, 8);
    if (!is_usual_calendar_date(head, tail)) return 0;
    values_at = rules::kUsualHistoryDateSize + 1;
  } else {
    // With no separator, 63: a size no code has.
    const std::size_t first_size =
        lowest_bit(separators | std::uint64_t{1} << 63);
    code = std::string_view(line, first_size);
    values_at = first_size + 1;
    if (first_size == rules::kIsinSize) {
      if (!is_usual_isin(K::ascii_letter_bits(line),
                         static_cast<unsigned>(digits)))
        return 0;
    } else {
      if (first_size - 1 >= rules::kShortSicovamDigits) return 0;
      const std::uint64_t all = (std::uint64_t{1} << first_size) - 1;
      if ((digits & all) != all) return 0;
      code = short_sicovam_ticker(code);
      if (code.empty()) return 0;
    }
    // The name, which no record holds, runs to the next separator, found
    // among the same bits when the code and the name are short, within the
    // chunk: a bit set in the window is a byte's, wherever it lies.
    const std::uint64_t name_end = separators & (separators - 1);
    const std::size_t name_stop = lowest_bit(name_end);
    if (name_end == 0 || name_stop == values_at || at + name_stop >= chunk.size)
      return 0;
    // With the line's end read first, a line feed in the name ends the line
    // before the values start, which the values' bounds below refuse.
    if (!kFeedsFirst &&
        name_holds_line_feed<K>(line + values_at, name_stop - values_at))
      return 0;
    values_at = name_stop + 1;
  }
  const std::size_t values_start = at + values_at;
  const ClassWords values = class_words(chunk, values_start);
  std::size_t values_size;
  if constexpr (kFeedsFirst) {
    // A line feed found, and values short enough for their masks, the CR
    // before it left out. A values_at past line_size, of a name that runs
    // past the line's end, wraps to a size too large.
    if (line_size - values_at > kClassBits + 1) return 0;
    const std::size_t text_size = line_size - (line[line_size - 1] == '\r');
    if (values_at >= text_size || text_size - values_at > kClassBits) return 0;
    values_size = text_size - values_at;
  } else {
    // The line ends where its values' bytes do, at a line end that lies in
    // the chunk. The byte there is readable wherever it lies: no class
    // holds past the last block of 64, which the first stage has read.
    values_size =
        lowest_bit(~(values.separators | values.digits | values.points));
    if (values_size >= kClassBits) return 0;
    line_size =
        values_at + values_size + (line[values_at + values_size] == '\r');
    if (at + line_size >= chunk.size || line[line_size] != '\n') return 0;
  }
  const std::uint64_t value_separators =
      values.separators & ((std::uint64_t{1} << values_size) - 1);
  if (!usual_values(value_separators, values.digits, values.points,
                    values_size))
    return 0;
  if constexpr (kHistory) {
    if (!make_room(cursor, file.history_room)) return 0;
    cursor.at = put_usual_history_record<K>(
        cursor.at, file.history_head, file.history_ticker, line,
        file.options.with_period, line + values_at, values_size,
        value_separators);
  } else {
    if (!make_room(cursor, usual_record_room(code.size()))) return 0;
    cursor.at = put_usual_daily_record<K>(
        cursor.at, {code, readable_end}, file.options.x_prefix,
        file.daily_columns, line + values_at, values_size, value_separators);
  }
  return at + line_size;
}

// The place in the chunk of the first line feed from its byte `at` on,
// among the chunk's `bytes`; the chunk's size when none is. `K`: the blocks
// that look, which read up to 32 bytes past the chunk.
template <typename K>
inline std::size_t next_line_feed(const ChunkClasses& chunk, const char* bytes,
                                  std::size_t at) {
  const char* const feed = K::find_byte(bytes + at, chunk.size - at, '\n');
  return feed != nullptr ? static_cast<std::size_t>(feed - bytes) : chunk.size;
}

// Where convert_usual_lines stopped.
struct UsualDone {
  std::int64_t lines;    // the lines taken
  std::int64_t records;  // the records written
};

// convert_usual_lines, for the history layout or the daily one.
template <typename K, bool kHistory, typename Other>
inline UsualDone convert_layout_lines(LineReader& lines,
                                      const FileContext& file,
                                      std::int64_t first_index,
                                      OutputBuffer& out, Other&& other) {
  const char* const data = lines.buffer.data();
  const char* const readable_end = data + lines.buffer.size();
  const std::size_t end = std::min(lines.end, lines.first_nul);
  const FileContext usual = file;
  RecordCursor cursor{out, nullptr, nullptr};
  follow_buffer(cursor);
  // Counted apart from the usual lines, which the loop counts alone.
  std::int64_t other_lines = 0;
  std::int64_t other_records = 0;
  std::int64_t usual_lines = 0;
  // A history line holds no name, and its end is found after its values.
  constexpr bool kFeedsFirst = !kHistory && K::kLineFeedsFirst;
  ChunkClasses chunk;
  std::size_t start = lines.begin;
  bool stop = false;
  while (start < end && !stop) {
    const std::size_t size = std::min(end - start, kChunkSize);
    // The reader keeps kReadAhead readable bytes past its data.
    classify_chunk<K, kFeedsFirst>(data + start, size, chunk);
    const char* const bytes = data + start;
    std::size_t at = 0;  // the next line's first byte in the chunk
    while (at < size) {
      const std::size_t feed = convert_usual_line<K, kHistory, kFeedsFirst>(
          chunk, at, bytes + at, readable_end, usual, cursor);
      if (feed != 0) [[likely]] {
        usual_lines += 1;
        at = feed + 1;
        continue;
      }
      const std::size_t other_feed = next_line_feed<K>(chunk, bytes, at);
      // A line that the reader has not read to its end, or that runs past
      // the chunk, is classified again from its start with the next.
      if (other_feed == size) break;
      const std::size_t line_size = other_feed - at;
      // A line longer than a piece: the reader hands it out.
      if (line_size >= kMaxPieceLength) {
        stop = true;
        break;
      }
      commit_cursor(cursor);
      other_records += other(std::string_view(bytes + at, line_size + 1),
                             first_index + usual_lines + other_lines);
      follow_buffer(cursor);
      other_lines += 1;
      at = other_feed + 1;
      // Only a flush, of this loop or of the field checks, fails it.
      if (out.failed) {
        stop = true;
        break;
      }
    }
    start += at;
    // A line longer than a chunk: the reader hands it out.
    if (at == 0) break;
  }
  lines.begin = start;
  commit_cursor(cursor);
  return {usual_lines + other_lines, usual_lines + other_records};
}

// Converts the whole lines that `lines` holds, from its next piece on, each
// of them line `first_index` and on: a line that ends with a line feed
// read already, shorter than a piece and before any NUL byte. A usual line
// is written here; `other(piece, index)`, which returns whether it wrote a
// record, converts any other, its piece whole as the reader would hand it
// out. Stops at the first line it cannot take, or when the output fails;
// the reader's next piece is then that line's.
template <typename K, typename Other>
inline UsualDone convert_usual_lines(LineReader& lines, const FileContext& file,
                                     std::int64_t first_index,
                                     OutputBuffer& out, Other&& other) {
  return file.options.history_layout
             ? convert_layout_lines<K, true>(lines, file, first_index, out,
                                             other)
             : convert_layout_lines<K, false>(lines, file, first_index, out,
                                              other);
}

}  // namespace cotconv

#endif
