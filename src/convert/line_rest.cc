#include "convert/line_rest.h"

#include <utility>

namespace cotconv {

LineRest read_line_rest(LineReader& reader, std::string& copy,
                        std::string_view& piece) {
  copy.assign(piece);
  copy.append(kReadAhead, ' ');
  piece = std::string_view(copy).substr(0, piece.size());
  LineRest rest;
  std::string_view next;
  while (read_piece(reader, next)) {
    ++rest.pieces;
    const std::uint8_t flags = std::exchange(reader.piece_flags, 0);
    const bool cut = (flags & kPieceCut) != 0;
    if ((flags & kPieceHadNul) != 0 ||
        next.find_first_not_of("\r\n \t;") != std::string_view::npos) {
      rest.blank = false;
      rest.last_cut = cut;
      return rest;
    }
    if (!cut) return rest;
  }
  return rest;
}

}  // namespace cotconv
