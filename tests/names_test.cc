#include "run/names.h"

#include <gtest/gtest.h>

namespace {

TEST(OutputNameFor, ReplacesFromTheFirstDot) {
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

TEST(DateFromFileName, ReadsYearMonthDayPiecesAlone) {
  struct Case {
    const char* name;
    QuoteDate date;
  };
  const Case cases[] = {
      {"20100611.txt", {2010, 6, 11}}, {"19991231.txt", {1999, 12, 31}},
      {"cours.txt", {0, 0, 0}},        {"2010", {2010, 0, 0}},
      {"201006", {2010, 6, 0}},        {"", {0, 0, 0}},
      {"-0010611", {-1, 6, 11}},       {"2010 6 1", {2010, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QuoteDate date = date_from_file_name(c.name);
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
  EXPECT_EQ(directory_part("a\\b/c*.txt"), "a\\b/");
  EXPECT_EQ(directory_part("c:*.txt"), "c:");
#else
  // A backslash is part of a name here.
  EXPECT_EQ(directory_part("a\\b*.txt"), "");
#endif
}

}  // namespace
