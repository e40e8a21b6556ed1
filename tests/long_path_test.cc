#include "platform/long_path.h"

#include <gtest/gtest.h>

#include <string>

using namespace cotconv;

namespace {

// A folder name of 60 letters: five of them make a path past MAX_PATH.
const std::wstring kPart(60, L'd');
const std::wstring kLong = L"c:\\" + kPart + L"\\" + kPart + L"\\" + kPart +
                           L"\\" + kPart + L"\\" + kPart;  // 308 characters

TEST(LongPathForm, OrdinaryUntilTheFullPathIsTooLong) {
  struct Case {
    const char* name;
    std::wstring path;
    std::wstring full_path;
    std::wstring form;
  };
  const std::wstring at_limit = L"c:\\" + std::wstring(244, L'a');
  const Case cases[] = {
      // A short path keeps its form: device names such as nul.prn must
      // still lead to the device, which the \\?\ form would not.
      {"a short relative path", L"cours\\20100611.txt",
       L"c:\\users\\moi\\cours\\20100611.txt", L"cours\\20100611.txt"},
      {"nul.prn", L"nul.prn", L"\\\\.\\nul", L"nul.prn"},
      {"at the limit", at_limit, at_limit, at_limit},
      {"one past the limit", at_limit + L"b", at_limit + L"b",
       L"\\\\?\\" + at_limit + L"b"},
      {"a long absolute path", kLong + L"\\20100611.txt",
       kLong + L"\\20100611.txt", L"\\\\?\\" + kLong + L"\\20100611.txt"},
      // The \\?\ form takes no relative part: the full path stands in.
      {"a relative path whose full path is long", L"20100611.txt",
       kLong + L"\\20100611.txt", L"\\\\?\\" + kLong + L"\\20100611.txt"},
      {"slashes become backslashes", L"c:/x",
       L"c:/" + kPart + L"/" + kPart + L"/" + kPart + L"/" + kPart + L"/" +
           kPart,
       L"\\\\?\\" + kLong},
      {"a mask keeps its wildcards", kLong + L"\\*.txt", kLong + L"\\*.txt",
       L"\\\\?\\" + kLong + L"\\*.txt"},
      {"a share", L"\\\\serveur\\partage\\" + kLong.substr(3),
       L"\\\\serveur\\partage\\" + kLong.substr(3),
       L"\\\\?\\UNC\\serveur\\partage\\" + kLong.substr(3)},
      {"already in the \\\\?\\ form", L"\\\\?\\" + kLong, L"\\\\?\\" + kLong,
       L"\\\\?\\" + kLong},
      {"a device path", L"\\\\.\\" + kLong.substr(3),
       L"\\\\.\\" + kLong.substr(3), L"\\\\.\\" + kLong.substr(3)},
      {"no full path", kLong, L"", kLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(long_path_form(c.path, c.full_path), c.form);
  }
}

}  // namespace
