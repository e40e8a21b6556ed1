// The two stages of the hot loop: the classes of the first read back from
// every byte as the rules give them, and whole files of usual and unusual
// lines converted by each path as the careful path converts them, whatever
// the reads, the chunks' ends and the output's failures.

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "convert/block_classes.h"
#include "convert/hot_path.h"
#include "convert/usual_line.h"
#include "convert/value_rules.h"
#include "quote_file_cases.h"

using namespace cotconv;
using namespace cotconv::quote_file_cases;
using namespace std::literals;

namespace {

// A text of `size` bytes drawn from the bytes that matter to a class, and
// their neighbours, in an order that repeats nowhere near 64.
std::string mixed_bytes(std::size_t size) {
  constexpr std::string_view kBytes =
      "\n;\t.,0123456789/:-+ aZ\r\"\xA0\x80\xFF\x1F\x7F";
  std::string text;
  std::uint32_t state = 12345;
  for (std::size_t i = 0; i < size; ++i) {
    state = state * 1103515245u + 12345u;
    text += kBytes[(state >> 16) % kBytes.size()];
  }
  return text;
}

template <typename K>
void expect_classes_as_the_rules_give_them() {
  // The bytes past a chunk's end are read too, and must be readable.
  const std::string text = mixed_bytes(kChunkSize) + std::string(64, '\n');
  for (const std::size_t size :
       {std::size_t{1}, std::size_t{7}, std::size_t{8}, std::size_t{63},
        std::size_t{64}, std::size_t{65}, std::size_t{127}, std::size_t{200},
        kChunkSize - 1, kChunkSize}) {
    SCOPED_TRACE(size);
    ChunkClasses chunk;
    classify_chunk<K, true>(text.data(), size, chunk);
    const std::size_t classified = (size + 63) / 64 * 64;
    // The second stage reads a line's values from up to kClassBits bytes
    // past the chunk, where no line feed may show.
    for (std::size_t at = 0; at < size + kClassBits; ++at) {
      const std::uint64_t feeds = class_bits(chunk.line_feeds, at);
      const std::uint64_t separators = class_bits(chunk.separators, at);
      const std::uint64_t digits = class_bits(chunk.digits, at);
      const std::uint64_t points = class_bits(chunk.points, at);
      for (std::size_t i = 0; i < kClassBits; ++i) {
        const std::size_t byte = at + i;
        const char c = byte < classified ? text[byte] : '\0';
        const auto bit = [&](std::uint64_t bits) { return (bits >> i) & 1; };
        if (bit(feeds) != (byte < size && c == '\n') ||
            bit(separators) != rules::is_field_separator(c) ||
            bit(digits) != rules::is_digit(c) ||
            bit(points) != rules::is_decimal_separator(c)) {
          ADD_FAILURE() << "byte " << byte << " read from " << at;
          return;
        }
      }
    }
  }
}

TEST(BlockClasses, EveryByteReadBackFromEveryOffset) {
  {
    SCOPED_TRACE("plain");
    expect_classes_as_the_rules_give_them<simd::Plain>();
  }
#ifdef COTCONV_SSE2
  {
    SCOPED_TRACE("sse2");
    expect_classes_as_the_rules_give_them<simd::Sse2>();
  }
  if (usable_hot_path(HotPath::Avx2) == HotPath::Avx2) {
    SCOPED_TRACE("avx2");
    expect_classes_as_the_rules_give_them<simd::Avx2>();
  }
#endif
}

// Lines of the daily layout: the usual ones, which the stages take, and the
// unusual, which go to the field checks and must be judged as on the
// careful path. "@" stands for a name of varying length, so that the ends
// of the chunks and of the reads fall everywhere in the lines.
constexpr std::array<std::string_view, 38> kDailyLines = {
    "FR0000120271;@;40.10;40,55;39.80;40.20;1234567\r\n"sv,
    "012005;@;12,50;12,90;12,10;12,45;5000\r\n"sv,
    "FR0000120271\t@\t40.10\t40.55\t39.8\t40\t1\n"sv,
    "fr0000120271;@;.5;5.;0,5;5,;7\r\n"sv,
    "000000;@;1;2;3;4;5\r\n"sv,           // code 0: rejected
    "1234567890;@;1;2;3;4;5\r\n"sv,       // ten digits
    "123456789;@;1;2;3;4;5\r\n"sv,        // nine
    "F10000120271;@;1;2;3;4;5\r\n"sv,     // no ISIN, a letter: rejected
    "FR000012027\xC9;@;1;2;3;4;5\r\n"sv,  // an ANSI letter
    "\"FR0000120271\";@;\"1,5\";2;3;4;5\r\n"sv,
    "FR0000120271;@;1 234,5;2;3;4;5 000\r\n"sv,
    ";FR0000120271;@;1;2;3;4;5\r\n"sv,
    "FR0000120271;;@;1;2;3;4;5\r\n"sv,
    "FR0000120271;@;1;2;3;4;5;\r\n"sv,
    "FR0000120271;@;1;2;3;4;5; \t\r\n"sv,
    "FR0000120271;@;1.2345;2;3;4;5\r\n"sv,  // four decimals
    "FR0000120271;@;1;2;3;4;5.5\r\n"sv,     // a point in the volume
    "FR0000120271;@;1;2;3;4;5;6\r\n"sv,     // a field too many
    "FR0000120271;@;1;2;3;4\r\n"sv,         // one too few
    "FR0000120271;@;1;2;3;4;\r\n"sv,        // and a separator last
    "FR0000120271;@;;1;2;3;4\r\n"sv,        // or first
    "FR0000120271;@;1;2;;3;4\r\n"sv,        // or two side by side
    "FR0000120271;@;.;2;3;4;5\r\n"sv,
    "FR0000120271;@;1;2;3;4;5\r\r\n"sv,
    "FR0000120271;@;1\r;2;3;4;5\r\n"sv,
    "\r\n"sv,
    "\n"sv,
    "FR0000120271;@;1;2;3;4;123456789012345678901234567890123456789012\r\n"sv,
    "FR0000120271;@NNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNNN;1;"
    "2;3;4;"
    "5\r\n"sv,
    "FR0000120271;@;1;2;3;4;5\0;6\r\n"sv,  // a NUL byte, text after it
    "FR0000120271;@;1;2;3;4;5\0\r\n"sv,
    // Lines that end early, each before one that would finish it: the
    // fields found past a line feed are the next line's.
    "FR0000120271;@\r\n"sv,
    "X;1;2;3;4;5\r\n"sv,
    "FR0000120271;@;1;2\n"sv,
    "3;4;5\r\n"sv,
    "FR0000120271;@;1;2;3;4;5"sv,  // a line feed far off: see below
    "+12005;@;1;2;3;4;5\r\n"sv,
    "12005,00;@;1;2;3;4;5\r\n"sv,
};

// The history layout's.
constexpr std::array<std::string_view, 18> kHistoryLines = {
    "11/06/2010;3500.10;3540.25;3490.00;3520.75;0\r\n"sv,
    "29/02/2012;1;2;3;4;5\n"sv,
    "29/02/2011;1;2;3;4;5\r\n"sv,  // no such day: rejected
    "31/12/2099;1;2;3;4;5\r\n"sv,
    "01/01/2100;1;2;3;4;5\r\n"sv,  // past the last year
    "1/6/2010;1;2;3;4;5\r\n"sv,
    "11/06/10;1;2;3;4;5\r\n"sv,
    "2010-06-11;1;2;3;4;5\r\n"sv,
    "11.06.2010;1,5;2;3;4;5\r\n"sv,
    "11/06/2010;1;2;3;4\r\n"sv,
    "11/06/2010;1;2;3;4;5;6\r\n"sv,
    "11/06/2010 ;1;2;3;4;5\r\n"sv,
    "11/06/2010;1;2\r\n"sv,  // ends early, before one that would finish it
    "3;4;5\r\n"sv,
    "11/06/2010;1;2;3;4;5x\r\n"sv,  // a byte after the values, not the end
    "11\n06/2010;1;2;3;4;5\r\n"sv,  // a line feed in the date: two lines
    "11/06\n2010;1;2;3;4;5\r\n"sv,
    "11/06/2010;1;2;3;4;5\r\r\n"sv,
};

// A file of `count` lines, each a line of `lines` in turn with its "@" made
// a name of 1 to 60 letters, the lengths drawn so that no two files of the
// suite align alike; now and then a line of more than a piece. The line
// without a line feed gets the next line's, far off.
template <std::size_t N>
std::string file_of(const std::array<std::string_view, N>& lines,
                    std::size_t count, std::string_view first_line) {
  std::string text(first_line);
  std::uint32_t state = 7;
  for (std::size_t i = 0; i < count; ++i) {
    state = state * 1103515245u + 12345u;
    std::string line(lines[i % N]);
    for (std::size_t at; (at = line.find('@')) != std::string::npos;)
      line.replace(at, 1, std::string(1 + (state >> 16) % 60, 'N'));
    if (i % 97 == 96)
      line.insert(std::min(line.find_first_of("\r\n"), line.size()),
                  std::string(480, '1'));
    text += line;
  }
  return text;
}

// Converts `input` on every path and compares each with the careful path:
// the records, the messages and the outcome, read in pieces of each size,
// into outputs that fail at each capacity.
void expect_every_path_as_careful(const std::string& input,
                                  ConversionOptions options, QuoteDate date) {
  for (const std::size_t read_size :
       {std::size_t{1} << 20, std::size_t{4097}, std::size_t{61}}) {
    for (const std::size_t capacity :
         {std::string::npos, std::size_t{0}, std::size_t{40000}}) {
      SCOPED_TRACE(testing::Message()
                   << "reads of " << read_size << ", room " << capacity);
      options.hot_path = HotPath::Careful;
      const Converted careful =
          convert(MemorySource{input, read_size}, options, date, capacity);
      for (const HotPath path :
           {HotPath::Plain, HotPath::Sse2, HotPath::Avx2}) {
        SCOPED_TRACE(static_cast<int>(path));
        options.hot_path = path;
        const Converted fast =
            convert(MemorySource{input, read_size}, options, date, capacity);
        EXPECT_EQ(fast.outcome, careful.outcome);
        EXPECT_EQ(fast.diagnostics, careful.diagnostics);
        EXPECT_EQ(fast.output, careful.output);
      }
    }
  }
}

TEST(UsualLines, EveryPathConvertsAFileAsTheCarefulPath) {
  const std::string daily_file = file_of(
      kDailyLines, 3000, "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n");
  const std::string history_file =
      file_of(kHistoryLines, 3000, "Indice;RGA=FR0000000009;\r\n");
  ConversionOptions with_x = daily();
  with_x.x_prefix = true;
  ConversionOptions history_without_period = history();
  history_without_period.with_period = false;
  constexpr QuoteDate kDate{2010, 6, 11};
  const struct {
    const char* name;
    const std::string& input;
    ConversionOptions options;
    QuoteDate date;
  } files[] = {
      {"daily", daily_file, daily(), kDate},
      {"daily, -x", daily_file, with_x, kDate},
      // No calendar date's columns are longer than the records' block, but
      // the conversion takes any date.
      {"daily, a year too long for the block",
       daily_file,
       daily(),
       {2147483647, 6, 11}},
      {"history", history_file, history(), kDate},
      {"history, -p", history_file, history_without_period, kDate},
  };
  for (const auto& file : files) {
    SCOPED_TRACE(file.name);
    expect_every_path_as_careful(file.input, file.options, file.date);
  }
}

}  // namespace
