#include "convert/line_reader.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "convert/input_decoder.h"
#include "memory_stream.h"

using namespace cotconv;

namespace {

using namespace std::string_literals;
using Pieces = std::vector<std::string>;

// The smallest block the reader takes.
constexpr std::size_t kSmallBlock = 4 * kMaxPieceLength;

struct Read {
  Pieces pieces;
  bool failed = false;
};

// Every piece the reader hands out for `source`, and whether it failed.
Read read_pieces(ByteSource source, std::size_t block_size) {
  LineReader reader = make_line_reader(block_size);
  start_reading(reader, source);
  Read read;
  std::string_view piece;
  while (read_piece(reader, piece)) {
    // The fast checks read the slack past every piece without a bound.
    EXPECT_LE(piece.data() + piece.size() + kReadAhead,
              with_slack(reader, piece).readable_end);
    read.pieces.emplace_back(piece);
  }
  read.failed = reader.failed;
  return read;
}

// `count` copies of `line`, as an input and as the pieces it gives.
struct Repeated {
  std::string input;
  Pieces pieces;
};

Repeated repeated(const std::string& line, std::size_t count) {
  Repeated lines;
  for (std::size_t i = 0; i < count; ++i) {
    lines.input += line;
    lines.pieces.push_back(line);
  }
  return lines;
}

Pieces operator+(Pieces left, const Pieces& right) {
  left.insert(left.end(), right.begin(), right.end());
  return left;
}

struct Case {
  const char* name;
  std::string input;
  Pieces pieces;
  std::size_t block_size = 65536;
};

TEST(LineReader, PiecesAsTheTextStreamGivesThem) {
  const std::string a499(499, 'a');
  // Lines of ten bytes that fill a small block but for its last sixteen bytes:
  // the next line starts before the block's edge and ends after it.
  const Repeated filler = repeated("123456789\n", 198);
  ASSERT_EQ(kSmallBlock - filler.input.size(), 16u);
  // Lines that fill a small block exactly, the last ending at its edge.
  Repeated exact = repeated("1;A;1;2;3;4;5\n", 142);
  exact.input += std::string(kSmallBlock - exact.input.size() - 1, '7') + "\n";
  exact.pieces.push_back(exact.input.substr(142 * 14));
  ASSERT_EQ(exact.input.size(), kSmallBlock);
  const Repeated many = repeated("1;A;1;2;3;4;5\n", 5000);
  const Case cases[] = {
      {"an empty input gives no piece", "", {}},
      {"each piece runs through its line feed; the last needs none",
       "a\nbc\n\nd",
       {"a\n", "bc\n", "\n", "d"}},
      {"CR LF stays in its piece; a lone CR ends no line",
       "a\r\nb\rc\r\r\n",
       {"a\r\n", "b\rc\r\r\n"}},
      {"Ctrl-Z ends the input",
       "a\nb\x1A"
       "c\nd\n",
       {"a\n", "b"}},
      {"a CR before Ctrl-Z stays", "a\r\x1A\n", {"a\r"}},
      {"Ctrl-Z in a later block ends the input",
       many.input + "\x1A" + many.input, many.pieces, kSmallBlock},
      {"a NUL ends the text of its line", "a\0b\nc\n"s, {"a", "c\n"}},
      // NUL and Ctrl-Z may be found in one look: the other must still be.
      {"a Ctrl-Z after a NUL ends the input", "a\0b\nc\x1A\nd\n"s, {"a", "c"}},
      {"a NUL after a Ctrl-Z is past the input",
       "a\nb\x1A\0\nc\n"s,
       {"a\n", "b"}},
      {"a NUL after a Ctrl-Z in a later block",
       many.input + "\x1A\0\n"s + many.input, many.pieces, kSmallBlock},
      // The next NUL is looked for after each one.
      {"several NUL lines in one block",
       "a\0x\nb\n\0y\nc\0\0z\nd\n"s,
       {"a", "b\n", "", "c", "d\n"}},
      {"NUL lines before and after a refill",
       "1;A\0x\n"s + many.input + "1;A\0y\n",
       Pieces{"1;A"} + many.pieces + Pieces{"1;A"}},
      // Where the NUL lies moves with the bytes kept for the next block.
      {"a NUL before the block's edge in a line that ends after it",
       filler.input + "ab\0cdefghijklmnop\nq\0r\n"s,
       filler.pieces + Pieces{"ab", "q"}, kSmallBlock},
      {"a NUL after the block's edge in a line that starts before it",
       filler.input + "abcdefghijklmnop\0q\nr\n"s,
       filler.pieces + Pieces{"abcdefghijklmnop", "r\n"}, kSmallBlock},
      {"a line that ends at the block's edge, and the input with it",
       exact.input, exact.pieces, kSmallBlock},
      {"a line that ends at the block's edge, more after it",
       exact.input + "x\ny\n", exact.pieces + Pieces{"x\n", "y\n"},
       kSmallBlock},
      {"a piece holds 499 characters, a CR LF after them counting as one",
       std::string(498, 'a') + "\r\n" + a499 + "\r\n" + a499 + "\n",
       {std::string(498, 'a') + "\r\n", a499, "\r\n", a499, "\n"}},
      {"a long line comes in pieces of 499",
       std::string(1000, 'a') + "\nb\n",
       {a499, a499, "aa\n", "b\n"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Whole, then a byte and seven bytes a read: reads must not show.
    for (const std::size_t chunk :
         {std::size_t{1} << 20, std::size_t{1}, std::size_t{7}}) {
      SCOPED_TRACE(chunk);
      MemorySource source{c.input, chunk};
      const Read read = read_pieces(memory_source(source), c.block_size);
      EXPECT_EQ(read.pieces, c.pieces);
      EXPECT_FALSE(read.failed);
    }
  }
}

// A read error ends the input, the line it cut short given to no one.
TEST(LineReader, ReadErrorEndsTheInputAndIsTold) {
  struct ErrorCase {
    const char* name;
    std::size_t fail_after;
    Pieces pieces;
  };
  const ErrorCase cases[] = {
      {"at the first read", 0, {}},
      {"after the first line's start", 1, {}},
      {"inside a line", 3, {"a\n"}},
      {"after a line", 2, {"a\n"}},
  };
  for (const ErrorCase& c : cases) {
    SCOPED_TRACE(c.name);
    MemorySource source{"a\nbc\n", 1, 0, c.fail_after};
    const Read read = read_pieces(memory_source(source), 65536);
    EXPECT_EQ(read.pieces, c.pieces);
    EXPECT_TRUE(read.failed);
  }
}

// U+201A is the bytes 1A 20 in a Unicode text: only the code page's byte,
// 0x82, reaches the reader, which must not end the input at the 0x1A left
// in its buffer.
TEST(LineReader, UnicodeTextHoldingU201AIsReadWhole) {
  const std::string file =
      "\xFF\xFE"
      "a\0b\0\n\0\x1A\x20\n\0"
      "1\0;\0\x1A\x20;\0"
      "2\0\n\0\x1A\x20"s;
  const Pieces pieces = {"ab\n", "\x82\n", "1;\x82;2\n", "\x82"};
  for (const std::size_t chunk :
       {std::size_t{1}, std::size_t{3}, file.size()}) {
    SCOPED_TRACE(chunk);
    MemorySource memory{file, chunk};
    InputDecoder source = make_input_decoder(memory_source(memory));
    EXPECT_EQ(read_pieces(as_byte_source(source), 65536).pieces, pieces);
  }
}

}  // namespace
