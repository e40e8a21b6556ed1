#include "convert/line_rest.h"

#include <utility>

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

}  // namespace cotconv
