#ifndef COTCONV_CONVERT_USUAL_LINES_H
#define COTCONV_CONVERT_USUAL_LINES_H

// The hot loop over the whole lines the reader holds. A usual line's way
// runs through one file of each step, in order: the reader's buffer
// (line_reader.h), the first stage, which classifies the line's chunk once
// (block_classes.h), the second stage, which judges the line from those
// masks (usual_line.h), and the record, which writes it (prn_record.h). The
// blocks of simd.h and the rules of value_rules.h serve every step. Any
// other line goes to the field checks (quote_file.cc).

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "convert/block_classes.h"
#include "convert/line_reader.h"
#include "convert/output_buffer.h"
#include "convert/prn_record.h"
#include "convert/usual_line.h"

namespace cotconv {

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
