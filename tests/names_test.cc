/*
 * Checks three independent functions on names and paths against expected results: the output name
 * made from an entry's, the quote date read from the front of a file name, and the directory part
 * of a path or mask. Separators depend on the platform, so the directory test has some cases for
 * Windows alone and one for the other systems.
 */
#include "run/names.h"

#include <gtest/gtest.h>

using namespace cotconv;

namespace {

TEST(OutputNameFor, ReplacesFromTheFirstDot) {
  // With a dot in front nothing is kept before it, so "." and ".." both give ".prn"; a name
  // without a dot gains no extension.
  const std::pair<const char*, const char*> cases[] = {
      {"20100611.txt", "20100611.prn"},
      {"a.b.txt", "a.prn"},
      {"DATA", "DATA"},
      {".", ".prn"},
      {"..", ".prn"},
      {"cours.", "cours.prn"},
  };
  for (const auto& [entry, output] : cases) {
    SCOPED_TRACE(entry);
    EXPECT_EQ(output_name_for(entry), output);
  }
}

TEST(DateFromFileName, TakesARealDateFromTheFirstEightCharacters) {
  struct Case {
    const char* name;
    bool dated;
    QuoteDate date;
  };
  // 2000 is a leap year and 1900 is not, so only 20000229 is a date. 1899 and 2100 are refused
  // although their days exist.
  const Case cases[] = {
      {"20100611.txt", true, {2010, 6, 11}},
      {"19991231.txt", true, {1999, 12, 31}},
      {"20100611", true, {2010, 6, 11}},
      {"20000229 cours.txt", true, {2000, 2, 29}},
      // A copy's or a download's own prefix hides the date.
      {"Copie de 20100611.txt", false, {}},
      {"cours_20100614.txt", false, {}},
      {"cours.txt", false, {}},
      {"2010061.txt", false, {}},
      {"", false, {}},
      // Digits that are no date.
      {"20101311.txt", false, {}},
      {"19000229.txt", false, {}},
      {"18991231.txt", false, {}},
      {"21000101.txt", false, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuoteDate date;
    EXPECT_EQ(date_from_file_name(c.name, date), c.dated);
    if (!c.dated) continue;
    EXPECT_EQ(date.year, c.date.year);
    EXPECT_EQ(date.month, c.date.month);
    EXPECT_EQ(date.day, c.date.day);
  }
}

TEST(DirectoryPart, EndsAtTheLastSeparator) {
  EXPECT_EQ(directory_part("*.txt"), "");
  EXPECT_EQ(directory_part("cours/*.txt"), "cours/");
  EXPECT_EQ(directory_part("/a/b/2010*.txt"), "/a/b/");
  EXPECT_EQ(directory_part("dir/"), "dir/");
#ifdef _WIN32
  // Backslashes, slashes and a drive's ':' all end the directory part.
  EXPECT_EQ(directory_part("c:\\cours\\*.txt"), "c:\\cours\\");
  // The last separator ends the part, whichever kind it is.
  EXPECT_EQ(directory_part("a\\b/c*.txt"), "a\\b/");
  EXPECT_EQ(directory_part("c:*.txt"), "c:");
#else
  // A backslash is part of a name here.
  EXPECT_EQ(directory_part("a\\b*.txt"), "");
#endif
}

}  // namespace
