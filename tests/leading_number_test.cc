/*
 * Compares leading_number with the expected 32-bit value for a table of short texts; one with no
 * digit where the number should start gives 0.
 */
#include "convert/leading_number.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace {

TEST(LeadingNumber, SkipsWhiteSpaceTakesOneSignAndWraps) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
  // Values wrap modulo 2^32: 4294967297 is 2^32 + 1, so it gives 1.
  const Case cases[] = {
      {"2010", 2010},
      {"06", 6},
      {" \t\n\v\f\r7x", 7},
      {"-5", -5},
      {"+5", 5},
      {"--5", 0},
      {"/2", 0},
      {"", 0},
      {"4294967297", 1},
      {"2147483648", INT32_MIN},
      {"\xA0"
       "5",
       0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(leading_number(c.text), c.value);
  }
}

}  // namespace
