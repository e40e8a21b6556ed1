#include <gtest/gtest.h>

#ifdef _WIN32
#include <windows.h>
#endif

#include "text/ansi_letters.h"
#include "text/code_page.h"

using namespace cotconv;

namespace {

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

}  // namespace
