#include "run/texts.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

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

// The mask-first reminder gives the command as it should have been typed.
TEST(MaskFirstHint, TheMaskGivenThenTheOptionsInTheirOrder) {
  const bool windows =
#ifdef _WIN32
      true;
#else
      false;
#endif
  struct Case {
    std::vector<const char*> args;  // after the program's name
    const char* posix;
    const char* windows;
  };
  const Case cases[] = {
      {{"-x", "*.txt"}, "'*.txt' -x", "*.txt -x"},
      {{"-i", "-X", "/p", "cours/2010*.txt"},
       "'cours/2010*.txt' -i -X /p",
       "cours/2010*.txt -i -X /p"},
      // Options after the mask keep their place among the others.
      {{"-i", "h.txt", "-p"}, "'h.txt' -i -p", "h.txt -i -p"},
      // No mask given: the usual one stands for it.
      {{"-i"}, "'*.txt' -i", "*.txt -i"},
      {{"-x", "-p"}, "'*.txt' -x -p", "*.txt -x -p"},
      // Only the first mask; an unknown option is named as given.
      {{"-z", "a.txt", "b.txt"}, "'a.txt' -z", "a.txt -z"},
      {{"-i", "mes cours.txt"}, "'mes cours.txt' -i", "\"mes cours.txt\" -i"},
      {{"-i", "l'an.txt"}, "'l'\\''an.txt' -i", "l'an.txt -i"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.posix);
    EXPECT_EQ(mask_first_hint(static_cast<int>(c.args.size()), c.args.data()),
              std::string("  Le masque vient en premier, les options ensuite "
                          ": cotconv ") +
                  (windows ? c.windows : c.posix) + "\n");
  }
}

TEST(VersionText, TheProjectsVersion) {
  EXPECT_EQ(version_text(), "cotconv " COTCONV_VERSION "\n");
}

}  // namespace
