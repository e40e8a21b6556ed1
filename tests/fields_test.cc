#include "convert/fields.h"

#include <gtest/gtest.h>

#include <array>
#include <string>

#include "slack_text_for_tests.h"

using namespace cotconv;

namespace {

TEST(SplitFields, RunsOfTabsAndSemicolonsAreOneSeparator) {
  const std::string wide(63, 'w');
  const std::pair<std::string, int> cases[] = {
      {"a;;b;c", 3},
      {";\ta\t;b", 2},
      {"", 0},
      {";;\t", 0},
      {"a b,c", 1},
      {"a;b;", 2},
      // Fields and separator runs across the 64-byte blocks of the fast
      // split: a field that ends, starts or goes on at a block's edge.
      {";" + wide, 1},  // 64 bytes, the field running to the last
      {std::string(64, 'w'), 1},
      {wide, 1},
      {std::string(62, 'w') + ";", 1},
      {wide + ";", 1},
      {wide + ";b", 2},
      {wide + "w;b", 2},
      {wide + "ww;b", 2},
      {";" + wide + ";;" + wide + wide + ";c", 3},
      {wide + ";\t;\t;;" + wide + wide + wide + "\t", 2},
      {std::string(200, ';') + "a", 1},
      {"a;b;c;d;e;f;g;h;i;j", 10},
  };
  for (const auto& [line, count] : cases) {
    SCOPED_TRACE(line);
    EXPECT_EQ(count_fields(line), count);
    std::array<std::string_view, 8> plain;
    EXPECT_EQ(split_fields(line, plain), count);
    // The bytes after the line are read and must count for nothing.
    for (const char after : {'x', ';'}) {
      const PaddedText padded = padded_text(line, kFieldReadAhead, after);
      std::array<std::string_view, 8> fast;
      EXPECT_EQ(split_line_read_ahead(padded.slack_text(), fast).count, count);
      for (std::size_t i = 0; i < fast.size(); ++i) {
        EXPECT_EQ(fast[i], plain[i]);
        if (!plain[i].empty()) {
          EXPECT_EQ(fast[i].data() - padded.bytes.data(),
                    plain[i].data() - line.data());
        }
      }
    }
  }
}

// Single separators, neither first nor last: the split tells where they
// lie, across both masks, and separators_from gives them from any byte.
TEST(SplitLineReadAhead, TellsTheSingleSeparators) {
  const std::string wide(60, 'w');
  const std::string lines[] = {
      "a;b\tc",
      "a",
      wide + ";b;c;d;e;f",          // separators on both sides of byte 64
      wide + "www;" + wide + ";c",  // one at byte 63
      wide + "wwww;" + wide + "ww",
      std::string(127, 'w') + ";",  // last: not told
      ";" + wide,                   // first: not told
      "a;;b",                       // doubled: not told
      "a;b;c;d;e;f;g;h;i;j",        // more fields than room
  };
  for (const std::string& line : lines) {
    SCOPED_TRACE(line);
    const PaddedText padded = padded_text(line, kFieldReadAhead, ';');
    std::array<std::string_view, 8> fields;
    const SplitLine split = split_line_read_ahead(padded.slack_text(), fields);
    std::uint64_t low = 0;
    std::uint64_t high = 0;
    bool single = line.front() != ';' && line.back() != ';' &&
                  line.find(";;") == std::string::npos;
    for (std::size_t i = 0; i < line.size(); ++i)
      if (line[i] == ';' || line[i] == '\t')
        (i < 64 ? low : high) |= std::uint64_t{1} << (i % 64);
    if (!single) low = high = 0;
    EXPECT_EQ(split.low_separators, low);
    EXPECT_EQ(split.high_separators, high);
    for (std::size_t offset = 1; offset < 64; ++offset) {
      SCOPED_TRACE(offset);
      std::uint64_t expected = 0;
      for (std::size_t i = 0; i < 64 && offset + i < line.size(); ++i)
        if (single && (line[offset + i] == ';' || line[offset + i] == '\t'))
          expected |= std::uint64_t{1} << i;
      EXPECT_EQ(separators_from(split, offset), expected);
    }
    EXPECT_EQ(separators_from(split, 0), 0u);
    EXPECT_EQ(separators_from(split, 64), 0u);
  }
}

TEST(TrimLineEnd, RemovesLineEndsSpacesTabsAndSemicolons) {
  std::string_view line = "a b;\t \r\n;";
  trim_line_end(line);
  EXPECT_EQ(line, "a b");
  std::string_view blank = " ;\t\r\n";
  trim_line_end(blank);
  EXPECT_EQ(blank, "");
  // Only codes below 64 can be trimmed: the bit test must stop there.
  for (const char* kept : {"a@", "a;@", "a\x80", "a\xFF", "a`", "a\x7F"}) {
    std::string_view text = kept;
    trim_line_end(text);
    EXPECT_EQ(text, kept);
  }
}

#ifndef NDEBUG
// Builds with assertions hold every read past a text to the reader's slack.
TEST(SplitFieldsDeathTest, ReadingPastTheReadableBytesIsCaught) {
  const std::string line = "1;A;1;2;3;4;5";
  std::array<std::string_view, 8> fields;
  EXPECT_DEATH(split_line_read_ahead({line, line.data() + line.size()}, fields),
               "");
}
#endif

}  // namespace
