#ifndef COTCONV_CONVERT_LINE_READER_H
#define COTCONV_CONVERT_LINE_READER_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>
#include <vector>

#include "convert/byte_stream.h"
#include "convert/read_ahead.h"
#include "convert/simd.h"

namespace cotconv {

// Longest line piece the reader hands out: a longer physical line comes as
// several pieces, each converted and counted as a line of its own.
inline constexpr std::size_t kMaxPieceLength = 499;

// The reader's slack. The fast checks and copies of a line's fields read
// whole blocks of bytes past the end of the text they are given: the reader
// keeps kReadAhead readable bytes (read_ahead.h) after the data of its
// buffer for them.

// The line-feed search reads 32 bytes at a time.
inline constexpr std::size_t kLineFeedReadAhead = 32;
static_assert(kLineFeedReadAhead <= kReadAhead);

inline constexpr std::size_t kNoNul = SIZE_MAX;

// The flags a piece may set in LineReader::piece_flags.
inline constexpr std::uint8_t kPieceCut = 1;     // its line goes on past it
inline constexpr std::uint8_t kPieceHadNul = 2;  // a NUL byte ended its text,
                                                 // and text followed it

// Reads an input as a text stream (the input decoder has already dropped any
// byte-order mark and decoded what follows): CR LF reads as LF, a lone CR
// stays, the first 0x1A ends the input, and a NUL byte ends the text of its
// line (what follows it counts only when it is not all blanks and
// separators, the characters trim_line_end removes). Holds one block
// buffer; no allocation per line.
struct LineReader {
  ByteSource source;
  std::vector<char> buffer;  // its last kReadAhead bytes are the slack
  std::size_t begin = 0;     // first byte not yet handed out
  std::size_t end = 0;       // end of the bytes read
  bool at_end = false;       // the source is exhausted or a 0x1A was met
  bool failed = false;       // the source reported a read error
  // kPieceCut and kPieceHadNul, set by the pieces read since the reader's
  // user last cleared them: the reader only sets them (start_reading clears
  // them). Hot: no store for every piece, and one test for both flags.
  std::uint8_t piece_flags = 0;
  // Where the first NUL byte of [begin, end) lies, kNoNul when none: NUL
  // bytes are too rare to look for in every line.
  std::size_t first_nul = kNoNul;
  // Where a piece starts that the reader keeps through its refills, moved
  // with the bytes not yet handed out; kNoNul when none is kept.
  std::size_t kept = kNoNul;
};

// A reader with a block buffer of `block_size` bytes (at least four pieces),
// reusable from one input to the next.
LineReader make_line_reader(std::size_t block_size = 65536);

// Makes the reader read `source` from its start.
void start_reading(LineReader& reader, ByteSource source);

// `piece`, one of the reader's, with the bytes that stay readable after any
// piece: they reach the end of its buffer.
inline SlackText with_slack(const LineReader& reader, std::string_view piece) {
  return {.text = piece,
          .readable_end = reader.buffer.data() + reader.buffer.size()};
}

// The first line feed of the `size` bytes at `at`, or null. 32 bytes at a
// time, which may read up to kLineFeedReadAhead bytes past them.
template <typename K = simd::Baseline>
inline const char* find_line_feed(const char* at, std::size_t size) {
  return K::find_byte(at, size, '\n');
}

// Cuts `piece`, which ends at the reader's `begin`, at its first NUL byte,
// setting kPieceHadNul unless only NUL bytes and the characters that
// trim_line_end removes follow it, and finds the next NUL byte. Rare: kept
// out of line.
[[gnu::noinline]] void cut_at_nul(LineReader& reader, std::string_view& piece);

// Takes the next piece from the bytes already read; false when they do not
// make a piece yet. The bytes stay as read: a CR LF pair counts as one
// character, the line feed, towards the piece's length, and its CR is left
// for the trim.
template <typename K = simd::Baseline>
inline bool take_buffered_piece(LineReader& reader, std::string_view& piece) {
  const char* start = reader.buffer.data() + reader.begin;
  const std::size_t available = reader.end - reader.begin;
  // One byte more than a piece holds: the CR of a CR LF that ends it.
  const std::size_t window = std::min(available, kMaxPieceLength + 1);
  check_read_ahead(with_slack(reader, std::string_view(start, window)),
                   kLineFeedReadAhead);
  std::size_t length = 0;
  if (const char* lf = find_line_feed<K>(start, window)) {
    length = static_cast<std::size_t>(lf - start);
    // A CR before the line feed matters only at the longest piece's length.
    if (length < kMaxPieceLength) {
      length += 1;
    } else {
      const bool crlf = start[length - 1] == '\r';
      const bool cut = length - (crlf ? 1 : 0) >= kMaxPieceLength;
      if (cut) reader.piece_flags |= kPieceCut;
      length = cut ? kMaxPieceLength : length + 1;
    }
  } else if (available > kMaxPieceLength) {
    length = kMaxPieceLength;
    reader.piece_flags |= kPieceCut;
  } else if (reader.at_end) {
    length = reader.failed ? 0 : available;
    // The last line holds 499 characters: too long, as with a line feed.
    if (length == kMaxPieceLength) reader.piece_flags |= kPieceCut;
  }
  if (length == 0) return false;
  piece = std::string_view(start, length);
  reader.begin += length;
  if (reader.first_nul < reader.begin) cut_at_nul(reader, piece);
  return true;
}

// The bytes of the input's first block, as many as the buffer holds, Ctrl-Z
// and what follows it included, read now if the reader has read nothing yet:
// the start of a file says what it is. Valid until the next piece is read.
std::string_view first_block(LineReader& reader);

// Refills the buffer and takes the next piece; false at the end of the input
// or on a read error (`failed` then says which). Each set of blocks' is
// made in line_reader.cc.
template <typename K = simd::Baseline>
[[gnu::noinline]] bool refill_and_take_piece(LineReader& reader,
                                             std::string_view& piece);

// True when `text` holds only what a line may end with that holds nothing:
// the characters trim_line_end removes, and NUL bytes.
bool is_blank_end(std::string_view text);

// Stores the next piece of at most kMaxPieceLength characters, through its
// line feed when that fits, up to a NUL byte when it holds one, and returns
// true; false at the end of the input or on a read error (`failed` then
// says which). A piece that ends with CR LF keeps its CR, which counts for
// nothing: trim_line_end removes it. A piece whose line goes on past it sets
// kPieceCut in `piece_flags`, one cut at a NUL byte kPieceHadNul. The piece
// stays valid until the next call, with kReadAhead readable bytes after it.
// `K`, the set of blocks that finds the line feeds.
template <typename K = simd::Baseline>
inline bool read_piece(LineReader& reader, std::string_view& piece) {
  return take_buffered_piece<K>(reader, piece) ||
         refill_and_take_piece<K>(reader, piece);
}

}  // namespace cotconv

#endif
