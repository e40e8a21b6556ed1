#include "convert/price_check.h"

#include <gtest/gtest.h>

#include <string>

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

TEST(IsValidPrice, AcceptsAtMostOneSeparatorAndThreeFractionDigits) {
  const char* passing[] = {"40.10", "40,105", "40", "40.", ".5", "n/a", "-",
                           "-1.5", "+5", "--5", "1.5e3", ".", "1 234,567",
                           "40 .1", "",
                           // Sixteen characters, then longer than one load.
                           "1234567890123.45", "12345678901234.567"};
  const char* failing[] = {
      "40.1055",         "1.2.3", "1,2.3",   "N.C.",       "..",
      "1.234,5",         ".1234", "1,12345", "12345.6789", "123456789012.3456",
      "1234567890.12.34"};
  // The read-ahead form looks at sixteen bytes at once: the padding after
  // the text must not count, whatever it holds.
  const auto read_ahead = [](std::string_view text) {
    const std::string padded = std::string(text) + ".,1.,1.,.,1.,1.,";
    return is_valid_price_read_ahead(
        std::string_view(padded).substr(0, text.size()),
        padded.data() + padded.size());
  };
  for (const char* text : passing) {
    SCOPED_TRACE(text);
    EXPECT_TRUE(is_valid_price(text));
    EXPECT_TRUE(read_ahead(text));
  }
  for (const char* text : failing) {
    SCOPED_TRACE(text);
    EXPECT_FALSE(is_valid_price(text));
    EXPECT_FALSE(read_ahead(text));
  }
}

}  // namespace
