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

// Makes the bytes from `block_start` to `end`, just read, the reader's: the
// first Ctrl-Z ends the input.
void take_block(LineReader& reader, std::size_t block_start) {
  char* data = reader.buffer.data();
#ifdef __GLIBC__
  // One pass finds the first Ctrl-Z or NUL byte where the C library has a
  // search for both: a NUL made in the slack after the block stops it.
  if (reader.first_nul == kNoNul) {
    data[reader.end] = '\0';
    const char* const found = strchrnul(data + block_start, kCtrlZ);
    const auto at = static_cast<std::size_t>(found - data);
    if (at == reader.end) return;
    if (*found == kCtrlZ) {
      reader.end = at;
      reader.at_end = true;
      return;
    }
    // A NUL: a Ctrl-Z may still come after it.
    reader.first_nul = at;
    block_start = at;
  }
#endif
  if (const void* ctrl_z =
          std::memchr(data + block_start, kCtrlZ, reader.end - block_start)) {
    reader.end =
        static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - data);
    reader.at_end = true;
  }
  if (reader.first_nul == kNoNul)
    reader.first_nul = find_nul(reader, block_start);
}

// Moves the bytes not yet handed out to the front and reads one more block.
void fill(LineReader& reader) {
  char* data = reader.buffer.data();
  const std::size_t from = std::min(reader.begin, reader.kept);
  std::memmove(data, data + from, reader.end - from);
  reader.end -= from;
  reader.begin -= from;
  if (reader.first_nul != kNoNul) reader.first_nul -= from;
  if (reader.kept != kNoNul) reader.kept -= from;
  const std::ptrdiff_t count = reader.source.read(
      reader.source.context, data + reader.end, capacity(reader) - reader.end);
  if (count <= 0) {
    reader.failed = count < 0;
    reader.at_end = true;
    return;
  }
  const std::size_t block_start = reader.end;
  reader.end += static_cast<std::size_t>(count);
  take_block(reader, block_start);
}

}  // namespace

bool is_blank_end(std::string_view text) {
  return text.find_first_not_of(std::string_view("\0\r\n \t;", 6)) ==
         std::string_view::npos;
}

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
  reader.first_nul = reader.kept = kNoNul;
}

void cut_at_nul(LineReader& reader, std::string_view& piece) {
  const char* const data = reader.buffer.data();
  const auto text_size =
      static_cast<std::size_t>(data + reader.first_nul - piece.data());
  if (!is_blank_end(piece.substr(text_size)))
    reader.piece_flags |= kPieceHadNul;
  piece = piece.substr(0, text_size);
  reader.first_nul = find_nul(reader, reader.begin);
}

std::string_view first_block(LineReader& reader) {
  if (reader.end != 0 || reader.at_end)
    return std::string_view(reader.buffer.data() + reader.begin,
                            reader.end - reader.begin);
  // The whole buffer, however few bytes each read gives, and read before
  // any Ctrl-Z ends the input: the same start whatever the reads.
  char* data = reader.buffer.data();
  while (reader.end < capacity(reader)) {
    const std::ptrdiff_t count =
        reader.source.read(reader.source.context, data + reader.end,
                           capacity(reader) - reader.end);
    if (count <= 0) {
      reader.failed = count < 0;
      reader.at_end = true;
      break;
    }
    reader.end += static_cast<std::size_t>(count);
  }
  const std::string_view block(data, reader.end);
  take_block(reader, 0);
  return block;
}

template <typename K>
bool refill_and_take_piece(LineReader& reader, std::string_view& piece) {
  while (!reader.at_end) {
    fill(reader);
    if (take_buffered_piece<K>(reader, piece)) return true;
  }
  return false;
}

template bool refill_and_take_piece<simd::Plain>(LineReader&,
                                                 std::string_view&);
#ifdef COTCONV_SSE2
template bool refill_and_take_piece<simd::Sse2>(LineReader&, std::string_view&);
template bool refill_and_take_piece<simd::Avx2>(LineReader&, std::string_view&);
#endif

}  // namespace cotconv
