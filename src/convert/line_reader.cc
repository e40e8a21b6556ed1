#include "convert/line_reader.h"

namespace cotconv {

namespace {

constexpr char kCtrlZ = 0x1A;

std::size_t capacity(const LineReader& reader) {
  return reader.buffer.size() - kReadAhead;
}

// The first NUL byte of the buffer's [from, end), or kNoNul.
std::size_t find_nul(const LineReader& reader, std::size_t from) {
  const char* data = reader.buffer.data();
  const void* nul = std::memchr(data + from, '\0', reader.end - from);
  return nul == nullptr
             ? kNoNul
             : static_cast<std::size_t>(static_cast<const char*>(nul) - data);
}

// Moves the bytes not yet handed out to the front and reads one more block.
void fill(LineReader& reader) {
  char* data = reader.buffer.data();
  std::memmove(data, data + reader.begin, reader.end - reader.begin);
  reader.end -= reader.begin;
  if (reader.first_nul != kNoNul) reader.first_nul -= reader.begin;
  reader.begin = 0;
  const std::ptrdiff_t count = reader.source.read(
      reader.source.context, data + reader.end, capacity(reader) - reader.end);
  if (count <= 0) {
    reader.failed = count < 0;
    reader.at_end = true;
    return;
  }
  const std::size_t block_start = reader.end;
  reader.end += static_cast<std::size_t>(count);
  if (const void* ctrl_z =
          std::memchr(data + block_start, kCtrlZ, reader.end - block_start)) {
    reader.end =
        static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - data);
    reader.at_end = true;
  }
  if (reader.first_nul == kNoNul)
    reader.first_nul = find_nul(reader, block_start);
}

}  // namespace

LineReader make_line_reader(std::size_t block_size) {
  LineReader reader{};
  // Room for a whole piece left over, and a new block.
  reader.buffer.resize(std::max(block_size, 4 * kMaxPieceLength) + kReadAhead);
  return reader;
}

void start_reading(LineReader& reader, ByteSource source) {
  reader.source = source;
  reader.begin = reader.end = 0;
  reader.at_end = reader.failed = false;
  reader.piece_flags = 0;
  reader.first_nul = kNoNul;
}

void cut_at_nul(LineReader& reader, std::string_view& piece) {
  const char* const data = reader.buffer.data();
  piece = piece.substr(
      0, static_cast<std::size_t>(data + reader.first_nul - piece.data()));
  reader.piece_flags |= kPieceHadNul;
  reader.first_nul = find_nul(reader, reader.begin);
}

bool refill_and_take_piece(LineReader& reader, std::string_view& piece) {
  while (!reader.at_end) {
    fill(reader);
    if (take_buffered_piece(reader, piece)) return true;
  }
  return false;
}

}  // namespace cotconv
