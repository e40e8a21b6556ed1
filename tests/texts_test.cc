#include "run/texts.h"

#include <gtest/gtest.h>

#include <string>

using namespace cotconv;

namespace {

TEST(OwnText, AccentedLettersInUtf8OnlyWhenAsked) {
  struct Case {
    std::string text;
    bool utf8;
    std::string expected;
  };
  const Case cases[] = {
      {"Erreur cr\xE9"
       "ation",
       false,
       "Erreur cr\xE9"
       "ation"},
      {"Erreur cr\xE9"
       "ation",
       true,
       "Erreur cr\xC3\xA9"
       "ation"},
      {"p\xE9riode \xE0 \xC9t\xE9", true,
       "p\xC3\xA9riode \xC3\xA0 \xC3\x89t\xC3\xA9"},
      {"\xFF\xA0", true, "\xC3\xBF\xC2\xA0"},
      {"plain ASCII\n", true, "plain ASCII\n"},
      {"", true, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(own_text(c.text, c.utf8), c.expected);
  }
}

TEST(VersionText, TheProjectsVersion) {
  EXPECT_EQ(version_text(), "cotconv " COTCONV_VERSION "\n");
}

}  // namespace
