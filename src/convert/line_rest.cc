#include "convert/line_rest.h"

#include <utility>

#include "convert/line_messages.h"
#include "convert/line_report.h"

namespace cotconv {

LineRest read_line_rest(LineReader& reader, std::string_view& piece) {
  char* const data = reader.buffer.data();
  const std::size_t size = piece.size();
  reader.kept = static_cast<std::size_t>(piece.data() - data);
  LineRest rest;
  std::string_view next;
  while (read_piece(reader, next)) {
    ++rest.pieces;
    // Judged before the kept bytes move: they may land over this piece.
    const std::uint8_t flags = std::exchange(reader.piece_flags, 0);
    const bool cut = (flags & kPieceCut) != 0;
    const bool blank = (flags & kPieceHadNul) == 0 && is_blank_end(next);
    // Kept just before the bytes not yet read, over those of the rest, so
    // that however long the rest, the kept bytes stay one piece.
    const std::size_t at = reader.begin - size;
    std::memmove(data + at, data + reader.kept, size);
    reader.kept = at;
    if (!blank) {
      rest.blank = false;
      rest.last_cut = cut;
      break;
    }
    if (!cut) break;
  }
  piece = std::string_view(data + reader.kept, size);
  reader.kept = kNoNul;
  return rest;
}

CutPiece take_cut_piece(LineReader& lines, std::string_view& piece,
                        std::int64_t line_index, bool after_cut,
                        OutputBuffer& diagnostics) {
  const std::uint8_t flags = std::exchange(lines.piece_flags, 0);
  const bool cut = (flags & kPieceCut) != 0;
  if (!cut || after_cut || (flags & kPieceHadNul) != 0 ||
      !may_be_whole(piece)) {
    report_line(diagnostics, line_index,
                cut || after_cut ? kLongLine : kNulByte, Hint::Without);
    return {false, line_index, cut};
  }
  const LineRest rest = read_line_rest(lines, piece);
  const CutPiece taken{rest.blank, line_index + rest.pieces, rest.last_cut};
  if (!rest.blank)
    for (std::int64_t i = line_index; i <= taken.last_index; ++i)
      report_line(diagnostics, i, kLongLine, Hint::Without);
  return taken;
}

}  // namespace cotconv
