#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include <string>

#include "convert/code_check.h"
#include "convert/leading_number.h"
#include "convert/price_check.h"
#include "platform/platform.h"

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
        std::string_view(padded).substr(0, text.size()));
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

TEST(TickerFromCode, IsinKeptOtherwiseNumberOrNone) {
  struct Case {
    const char* code;
    const char* ticker;  // null: no ticker, the line is rejected
  };
  const Case cases[] = {
      {"FR0000000001", "FR0000000001"},
      {"fr0000000001", "fr0000000001"},
      {"XX12345678AB", "XX12345678AB"},  // shape only, no check digit
      {"\xC9\xE9"
       "0000000001",
       "\xC9\xE9"
       "0000000001"},  // letters of 1252
      {"012005", "12005"},
      {"12 005", "12005"},
      {"-42", "-42"},
      {"--5", "-5"},
      {"+5", "5"},
      {" -5", "5"},
      {"FR0000000001 ", "1"},          // 13 characters: read as a number
      {"1R0000000001", "1410065409"},  // starts with a digit: a number
      {"2147483648", "-2147483648"},
      {"012345678901", "-539222987"},
      {"12.5", "125"},
      {"-12.5", "125"},
      {"12.0", "120"},
      {"0.5", "5"},
      {"12..", "12"},
      {"-12..", "12"},
      {"12.", "12"},
      {"-12.", "-12"},
      {"CAC", nullptr},
      {"0", nullptr},
      {"0.0", nullptr},
      {"4294967296", nullptr},
      {"", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TickerDigits digits;
    const auto ticker = ticker_from_code(c.code, digits);
    if (c.ticker == nullptr) {
      EXPECT_FALSE(ticker.has_value());
    } else {
      ASSERT_TRUE(ticker.has_value());
      EXPECT_EQ(*ticker, c.ticker);
    }
  }
}

TEST(IsinShape, FollowsTheCodePage1252Letters) {
  // Windows-1252 letters outside ASCII, and the bytes it does not count.
  const unsigned char letters[] = {0x83, 0x8A, 0x9F, 0xAA, 0xB5, 0xBA,
                                   0xC0, 0xD6, 0xD8, 0xF6, 0xF8, 0xFF};
  const unsigned char others[] = {0x80, 0x98, 0xD7, 0xF7, 0xB2,
                                  '@',  '[',  ' ',  '0'};
  for (unsigned char c : letters) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_TRUE(
        is_isin_shaped(std::string(2, static_cast<char>(c)) + "0000000000"));
  }
  for (unsigned char c : others) {
    SCOPED_TRACE(static_cast<int>(c));
    EXPECT_FALSE(
        is_isin_shaped(std::string(2, static_cast<char>(c)) + "0000000000"));
  }
  // Superscript digits count as digits after the two letters, × does not.
  EXPECT_TRUE(
      is_isin_shaped("FR\xB2\xB3\xB9"
                     "0000000"));
  EXPECT_FALSE(
      is_isin_shaped("FR\xD7"
                     "000000000"));
}

TEST(IsinShape, TwoLettersThenTenLettersOrDigits) {
  const std::pair<const char*, bool> cases[] = {
      {"FR0000120271", true},
      {"fr000012027z", true},
      {"AZaz09AZaz09", true},
      {"F10000120271", false},  // a digit among the first two
      {"FR00001202 1", false},  // a space in the second half
      {"FR0000@20271", false},  // the characters around the letters
      {"FR00[0120271", false},  // and the digits, where the two halves
      {"FR0`00120271", false},  // of the code overlap or not
      {"FR000{120271", false},
      {"FR0000/20271", false},
      {"FR0000120:71", false},
      {"FR000012027\x7F", false},
      {"FR000012027", false},    // 11 characters
      {"FR00001202711", false},  // 13
  };
  for (const auto& [code, shaped] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(is_isin_shaped(code), shaped);
  }
}

#ifdef _WIN32
// The fixed table other platforms use must classify as Windows does.
TEST(AnsiLetters, TableMatchesTheWindowsCallsUnderCodePage1252) {
  ASSERT_EQ(GetACP(), 1252u);
  for (int c = 0; c < 256; ++c) {
    SCOPED_TRACE(c);
    const auto byte = static_cast<unsigned char>(c);
    EXPECT_EQ(is_cp1252_letter(byte), is_ansi_letter(byte));
    EXPECT_EQ(is_cp1252_letter_or_digit(byte), is_ansi_letter_or_digit(byte));
  }
}
#endif

TEST(LeadingNumber, SkipsWhiteSpaceTakesOneSignAndWraps) {
  struct Case {
    const char* text;
    std::int32_t value;
  };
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
