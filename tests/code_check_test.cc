#include "convert/code_check.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "slack_text_for_tests.h"

using namespace cotconv;

namespace {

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
      // Spaces at the ends are no part of the code: the sign comes first.
      {" -5", "-5"},
      {"FR0000000001 ", "FR0000000001"},
      {"  FR0000000001", "FR0000000001"},
      {"\xA0"
       "FR0000000001\xA0",
       "FR0000000001"},
      {" 012005\xA0 ", "12005"},
      {"12\xA0"
       "005",
       "12005"},
      // A letter outside an ISIN: no number is read from it.
      {"FR 0000000001", nullptr},
      {"FR0000000001 X", nullptr},
      {"1R0000000001", nullptr},
      {"12005A", nullptr},
      {"\xE9"
       "12005",
       nullptr},               // a letter of 1252
      {"12005\xD7", nullptr},  // no letter, but no part of a number
      {"FR000000000\x9E", "FR000000000\x9E"},  // z with caron, a letter
      {"N.C.", nullptr},
      // Past 32 bits a number would wrap into another security's.
      {"2147483647", "2147483647"},
      {"-2147483648", "-2147483648"},
      {"2147483648", nullptr},
      {"-2147483649", nullptr},
      {"012345678901", nullptr},
      {"4294979301", nullptr},
      {"99999999999999999999", nullptr},
      // A spreadsheet keeps a code as a number with its decimals; other
      // decimals, or other characters, would give another security's code.
      {"12005,00", "12005"},
      {"12005.0", "12005"},
      {"012005,00 ", "12005"},
      {"12.", "12"},
      {"-12.", "-12"},
      {"12005,5", nullptr},
      {"12.5", nullptr},
      {"-12.5", nullptr},
      {"0.5", nullptr},
      {"12..", nullptr},
      {"-12..", nullptr},
      {"12.0.0", nullptr},
      {"12/05", nullptr},
      {"12-05", nullptr},
      {"12005?", nullptr},
      {"#12005", nullptr},
      {"CAC", nullptr},
      {"Code", nullptr},
      {"0", nullptr},
      {"0.0", nullptr},
      {"4294967296", nullptr},
      {"", nullptr},
      {" \xA0 ", nullptr},
      // Twelve bytes, as an ISIN, with one just outside a range.
      {"F@0000000001", nullptr},
      {"F[0000000001", nullptr},
      {"F`0000000001", nullptr},
      {"F{0000000001", nullptr},
      {"FR000000000:", nullptr},
      {"FR000000000/", nullptr},
      {"1R0000000001", nullptr},
      {"000000000001", "1"},
      {"FR00000000 1", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    TickerDigits digits;
    const auto ticker = ticker_from_code(c.code, digits);
    // Read sixteen bytes at a time, after bytes that would pass for an
    // ISIN's and must count for nothing.
    const PaddedText padded = padded_text(c.code, kCodeReadAhead, 'A');
    const auto fast = ticker_from_code_read_ahead(padded.slack_text(), digits);
    if (c.ticker == nullptr) {
      EXPECT_FALSE(ticker.has_value());
      EXPECT_FALSE(fast.has_value());
    } else {
      ASSERT_TRUE(ticker.has_value());
      EXPECT_EQ(*ticker, c.ticker);
      ASSERT_TRUE(fast.has_value());
      EXPECT_EQ(*fast, c.ticker);
    }
  }
}

TEST(IsinShape, FollowsTheCodePage1252Letters) {
  // Windows-1252 letters outside ASCII, and the bytes it does not count.
  const unsigned char letters[] = {0x83, 0x88, 0x8A, 0x8C, 0x8E, 0x9A,
                                   0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA,
                                   0xC0, 0xD6, 0xD8, 0xF6, 0xF8, 0xFF};
  const unsigned char others[] = {0x80, 0x8D, 0x98, 0x9D, 0xD7, 0xF7,
                                  0xB2, '@',  '[',  ' ',  '0'};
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
      {"AB[DEFGHIJKL", false},  // the third, in the first eight bytes alone
      {"FR000012027\x7F", false},
      {"FR000012027", false},    // 11 characters
      {"FR00001202711", false},  // 13
  };
  for (const auto& [code, shaped] : cases) {
    SCOPED_TRACE(code);
    EXPECT_EQ(is_isin_shaped(code), shaped);
  }
}

}  // namespace
