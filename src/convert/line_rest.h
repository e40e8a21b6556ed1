#ifndef COTCONV_CONVERT_LINE_REST_H
#define COTCONV_CONVERT_LINE_REST_H

#include <cstdint>
#include <string_view>

#include "convert/line_reader.h"
#include "convert/output_buffer.h"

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

// What becomes of a piece that a NUL byte followed by text or its line's
// length cut, or of one that follows a cut.
struct CutPiece {
  bool whole;               // it holds its whole line: convert it
  std::int64_t last_index;  // the index of the last piece of the line read
  bool after_cut;           // that piece was cut too
};

// Reports such a piece, at `line_index`, unless it holds its whole line,
// which then goes on with only empty columns and blanks: `piece` then
// points where the reader keeps it. Reads the pieces of the line
// that follow it as far as needed, and reports them. Rare: kept out of the
// loop, which converts a whole line as any other.
[[gnu::noinline]] CutPiece take_cut_piece(LineReader& lines,
                                          std::string_view& piece,
                                          std::int64_t line_index,
                                          bool after_cut,
                                          OutputBuffer& diagnostics);

}  // namespace cotconv

#endif
