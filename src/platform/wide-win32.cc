#include "platform/wide-win32.h"

#include <windows.h>
// After windows.h, which it needs.
#include <shellapi.h>

#include <vector>

#include "platform/long_path.h"
#include "platform/platform.h"

namespace cotconv {

std::wstring wide_text(std::string_view utf8) {
  if (utf8.empty()) return std::wstring();
  const int size = static_cast<int>(utf8.size());
  const int count =
      MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(count), L'\0');
  MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
  return wide;
}

std::string utf8_text(std::wstring_view wide) {
  if (wide.empty()) return std::string();
  const int size = static_cast<int>(wide.size());
  const int count = WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr,
                                        0, nullptr, nullptr);
  std::string utf8(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, utf8.data(), count,
                      nullptr, nullptr);
  return utf8;
}

std::wstring system_path(std::string_view path) {
  const std::wstring wide = wide_text(path);
  // Most paths are far from the limit even once full: the full path is
  // asked for only when it might pass it.
  wchar_t current[MAX_PATH + 1];
  const DWORD current_size = GetCurrentDirectoryW(MAX_PATH + 1, current);
  if (wide.size() + current_size < kLongestOrdinaryPath) return wide;
  const DWORD size = GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
  if (size == 0) return wide;
  std::wstring full(size, L'\0');
  full.resize(GetFullPathNameW(wide.c_str(), size, full.data(), nullptr));
  return long_path_form(wide, full);
}

std::vector<std::string> program_arguments(int argc, const char* const* argv) {
  // The runtime's argv holds the ANSI code page's version of each argument,
  // in which a letter outside it is lost: the wide command line has them
  // all.
  int count = 0;
  wchar_t** wide = CommandLineToArgvW(GetCommandLineW(), &count);
  std::vector<std::string> arguments;
  if (wide == nullptr) return std::vector<std::string>(argv, argv + argc);
  for (int i = 0; i < count; ++i) arguments.push_back(utf8_text(wide[i]));
  LocalFree(wide);
  return arguments;
}

std::string current_directory() {
  const DWORD size = GetCurrentDirectoryW(0, nullptr);
  std::wstring wide(size, L'\0');
  wide.resize(GetCurrentDirectoryW(size, wide.data()));
  return utf8_text(wide);
}

std::string_view redirected_text(std::string_view text, std::string& storage) {
  bool ascii = true;
  for (const char c : text)
    ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (ascii) return text;
  // A letter that the code page lacks becomes its default character, not a
  // look-alike that could name another file.
  const std::wstring wide = wide_text(text);
  const int size = static_cast<int>(wide.size());
  const int count =
      WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                          nullptr, 0, nullptr, nullptr);
  storage.assign(static_cast<std::size_t>(count), '\0');
  WideCharToMultiByte(CP_ACP, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                      storage.data(), count, nullptr, nullptr);
  return storage;
}

}  // namespace cotconv
