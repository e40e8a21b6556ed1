#ifndef COTCONV_CONVERT_LINE_REST_H
#define COTCONV_CONVERT_LINE_REST_H

#include <cstdint>
#include <string_view>

#include "convert/line_reader.h"

namespace cotconv {

// What followed a piece that its line's length cut.
struct LineRest {
  // Up to the line's end, only NUL bytes and the characters trim_line_end
  // removes: the empty columns a spreadsheet writes. The piece then holds
  // the whole line.
  bool blank = true;
  std::int64_t pieces = 0;  // the pieces of the rest that were read
  bool last_cut = false;    // when not blank, the last of them was cut too
};

// Reads the pieces that follow `piece`, the last one the reader handed out,
// which its line's length cut, up to the line's end or the first that holds
// text. The reader keeps `piece`, its text and its slack, in its buffer
// meanwhile: `piece` is made to point where it then lies, and stays valid
// until the next read. Rare: a line longer than a piece.
LineRest read_line_rest(LineReader& reader, std::string_view& piece);

// Whether a piece cut by the length of its line, `text` once trimmed, may
// still hold the whole line: it fits the longest line.
inline bool may_be_whole(std::string_view text) {
  return text.size() < kMaxPieceLength;
}

}  // namespace cotconv

#endif
