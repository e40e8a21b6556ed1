#include "convert/price_check.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>

#include "convert/usual_line.h"
#include "slack_text_for_tests.h"

using namespace cotconv;

namespace {

TEST(ParseFixedPoint, ScalesSignsAndStopsAsDocumented) {
  struct Case {
    const char* text;
    std::int16_t decimals;
    bool accepted;
    std::int32_t value;
  };
  const Case cases[] = {
      {"12.5", 2, true, 1250},
      {"-0,07", 2, true, -7},
      {"12", 2, true, 1200},
      {"1 234,5", 2, true, 123450},
      // Stops on the digit over the limit: unscaled, and the sign not applied.
      {"12.345", 2, false, 12345},
      {"-12.345", 2, false, 12345},
      {"12.345", 3, true, 12345},
      // A second separator stops before it.
      {"1.2.3", 3, false, 12},
      {"", 2, true, 0},
      {"abc", 3, true, 0},
      // Only the first character can be the sign.
      {"--5", 0, true, -5},
      {" -5", 0, true, 5},
      // Wraps modulo 2^32 instead of overflowing.
      {"2147483648", 0, true, INT32_MIN},
      {"4294967296", 0, true, 0},
      {"21474836.48", 2, true, INT32_MIN},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.text) + " with " + std::to_string(c.decimals));
    std::int32_t value = 99;
    EXPECT_EQ(parse_fixed_point(c.text, value, c.decimals), c.accepted);
    EXPECT_EQ(value, c.value);
  }
}

// The read-ahead forms look at sixteen bytes at once: the padding after the
// text must not count, whatever it holds.
PaddedText padded(std::string_view text) {
  return padded_text(text, ".,1.,1.,.,1.,1.,");
}

TEST(IsValidPrice, DigitsAtMostOneSeparatorAndThreeFractionDigits) {
  struct Case {
    const char* name;
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"point", "40.10", true},
      {"comma, three fraction digits", "40,105", true},
      {"no separator", "40", true},
      {"separator last", "40.", true},
      {"separator first", ".5", true},
      {"spaces", "1 234,567", true},
      {"a space before the separator", "40 .1", true},
      {"no-break spaces",
       "3\xA0"
       "571,20",
       true},
      {"sixteen characters", "1234567890123.45", true},
      {"longer than one load", "12345678901234.567", true},
      {"four fraction digits", "40.1055", false},
      {"two points", "1.2.3", false},
      {"a comma and a point", "1,2.3", false},
      {"a point and a comma", "1.234,5", false},
      {"two separators, no digit", "N.C.", false},
      {"two separators alone", "..", false},
      {"four digits after a leading point", ".1234", false},
      {"five fraction digits", "1,12345", false},
      {"four fraction digits, longer", "12345.6789", false},
      {"sixteen characters, four fraction digits", "123456789012.3456", false},
      {"two separators, longer than one load", "1234567890.12.34", false},
      // A charting program would read none of these as the price.
      {"a minus", "-1.5", false},
      {"a plus", "+5", false},
      {"two minus signs", "--5", false},
      {"an exponent", "1.5e3", false},
      {"a letter among the digits", "4a5,10", false},
      {"a letter O for a zero", "45,8O", false},
      {"a currency", "45,10 EUR", false},
      {"a character outside the code page", "987?654", false},
      {"a UTF-8 no-break space read as bytes",
       "3\xC2\xA0"
       "571,20",
       false},
      {"a quote left", "\"45,10", false},
      {"a letter, longer than one load", "1234567890123.4x", false},
      {"a letter past one load", "12345678901234567x", false},
      // No digit: no price, whatever the separators.
      {"n/a", "n/a", false},
      {"a lone minus", "-", false},
      {"a lone point", ".", false},
      {"a lone comma", ",", false},
      {"empty", "", false},
      {"a sign and a point", "-.", false},
      {"spaces only", "  ", false},
      {"sixteen letters", "abcdefghijklmnop", false},
      {"seventeen letters", "abcdefghijklmnopq", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaddedText bytes = padded(c.text);
    EXPECT_EQ(is_valid_price(bytes.text()), c.passes);
    EXPECT_EQ(is_valid_price_read_ahead(bytes.slack_text()), c.passes);
  }
}

TEST(IsValidVolume, DigitsAndSpacesAlone) {
  struct Case {
    const char* name;
    const char* text;
    bool passes;
  };
  const Case cases[] = {
      {"digits", "1234567", true},
      {"spaces", "1 234 567", true},
      {"no-break spaces",
       "1\xA0"
       "234",
       true},
      {"sixteen characters", "1234567890123456", true},
      {"seventeen characters", "12345678901234567", true},
      {"a space past one load", "1234567890123 456", true},
      // Not the volume, or not surely: a '.' may group thousands or not.
      {"letters", "abc", false},
      {"a letter among the digits", "12x34", false},
      {"a point", "12.5", false},
      {"a thousands point", "1.234", false},
      {"a minus", "-5", false},
      {"a plus", "+5", false},
      {"hexadecimal", "0x10", false},
      {"spaces only", "  ", false},
      {"a letter past one load", "12345678901234567x", false},
      {"a comma", "1,5", false},
      {"a comma last", "1234,", false},
      {"a comma alone", ",", false},
      {"a comma sixteenth", "123456789012345,", false},
      {"a comma seventeenth", "1234567890123456,", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const PaddedText bytes = padded(c.text);
    EXPECT_EQ(is_valid_volume(bytes.text()), c.passes);
    EXPECT_EQ(is_valid_volume_read_ahead(bytes.slack_text()), c.passes);
  }
}

// The five values of a line, one separator apart, checked at once: true
// only when every one passes; any other shape is left to the field checks.
TEST(ValuesPassReadAhead, TrueOnlyWhenEveryValuePasses) {
  struct Case {
    const char* name;
    const char* values;  // four prices and a volume, ';' between
    bool passes;
  };
  const Case cases[] = {
      {"points and commas", "40.10;40,55;39.800;40.2;1234567", true},
      {"whole prices", "40;41;39;40;0", true},
      {"a separator first or last", ".5;5.;0,5;5,;7", true},
      {"three fraction digits in every price, the most",
       ".123;4.567;8,901;2.345;6", true},
      {"a point after a whole price", "1;.123;2;3,4;5", true},
      {"points in prices side by side", "1.5;2.5;.5;5.;1", true},
      {"four fraction digits after a whole price", "1;.1234;2;3;4", false},
      {"two points far apart", "1.23456,7;2;3;4;5", false},
      {"three points", "1.2.3.4;2;3;4;5", false},
      {"four fraction digits", "40.1055;40.55;39.80;40.20;1", false},
      {"four fraction digits last", "40.10;40.55;39.80;40.2055;1", false},
      {"two separators", "40.1.0;40.55;39.80;40.20;1", false},
      {"two separators apart", "4.0.10;40.55;39.80;40.20;1", false},
      {"a lone point", "40.10;.;39.80;40.20;1", false},
      {"a lone comma last", "40.10;40.55;39.80;,;1", false},
      {"a letter", "n/a;40.55;39.80;40.20;1", false},
      {"a comma in the volume", "40.10;40.55;39.80;40.20;1,5", false},
      {"a point in the volume, left to the field checks",
       "40.10;40.55;39.80;40.20;1.5", false},
      {"a space, left to the field checks", "40 10;40.55;39.80;40.20;1", false},
      {"digits after the volume count for nothing", "40.10;40.55;39.80;40.20;9",
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Bytes that would pass follow the values, and must count for nothing.
    const PaddedText padded = padded_text(c.values, 64, '1');
    const std::string& bytes = padded.bytes;
    const std::string_view line = padded.text();
    std::array<std::string_view, 5> fields;
    std::size_t count = 0;
    for (std::size_t start = 0; count < fields.size();) {
      const std::size_t stop = std::min(line.find(';', start), line.size());
      fields[count++] = line.substr(start, stop - start);
      start = stop + 1;
    }
    EXPECT_EQ(values_pass_read_ahead(
                  std::span<const std::string_view, 4>(fields.data(), 4),
                  fields[4], padded.slack_text()),
              c.passes);
    // The same answer from the separators the split found, past the volume
    // as well, where they count for nothing.
    std::uint64_t separators = 0;
    for (std::size_t i = 0; i < 64; ++i)
      if (bytes[i] == ';' || (i >= line.size() && i % 3 == 0))
        separators |= std::uint64_t{1} << i;
    EXPECT_EQ(values_pass_read_ahead(
                  std::span<const std::string_view, 4>(fields.data(), 4),
                  fields[4], padded.slack_text(), separators),
              c.passes);
  }
}

// The run finder serves whatever kMaxPriceDecimals is: each length against
// a walk over the bits, on every pattern of 16 bits (the top ones zeros).
TEST(RunsOfAtLeast, StartsOfEveryRunLongEnough) {
  for (int length = 1; length <= 9; ++length) {
    SCOPED_TRACE(length);
    for (std::uint64_t bits = 0; bits < (1u << 16); ++bits) {
      std::uint64_t starts = 0;
      for (int i = 0; i + length <= 64; ++i) {
        const std::uint64_t run = ((std::uint64_t{1} << length) - 1) << i;
        if ((bits & run) == run) starts |= std::uint64_t{1} << i;
      }
      ASSERT_EQ(runs_of_at_least(bits, length), starts) << bits;
    }
  }
}

}  // namespace
