#include <gtest/gtest.h>

#include <string>

#include "platform/platform.h"

using namespace cotconv;

namespace {

// What a console window shows of the program's bytes, whatever code page
// the console itself uses: the characters of the ANSI code page.
TEST(ConsoleCharacters, FromTheAnsiCodePageWithCrLf) {
  struct Case {
    std::string text;
    unsigned code_page;
    std::wstring characters;
  };
  const Case cases[] = {
      {"Erreur cr\xE9"
       "ation fichier 'caf\xE9.prn'.\n",
       1252, L"Erreur cr\u00E9ation fichier 'caf\u00E9.prn'.\r\n"},
      {"\x80 \x9C\xC9\n\n", 1252, L"\u20AC \u0153\u00C9\r\n\r\n"},
      // The same bytes read in the console's own code page would show
      // other letters: 0xE9 is U+00DA in code page 850.
      {"cr\xE9"
       "ation",
       850, L"cr\u00DAation"},
      {"\n", 1252, L"\r\n"},
      {"no line feed", 1252, L"no line feed"},
      // Not L"": copying an empty wide literal gives GCC 12 a false
      // -Wstringop-overread once the link optimises across files.
      {"", 1252, std::wstring()},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(console_characters(c.text, c.code_page), c.characters);
  }
}

}  // namespace
