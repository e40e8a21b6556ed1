#include <windows.h>

#include <string>

#include "platform/platform.h"

namespace cotconv {

namespace {

HANDLE handle_of(StandardStream stream) {
  return GetStdHandle(stream == StandardStream::Output ? STD_OUTPUT_HANDLE
                                                       : STD_ERROR_HANDLE);
}

bool is_console(HANDLE handle) {
  DWORD mode = 0;
  return handle != nullptr && handle != INVALID_HANDLE_VALUE &&
         GetConsoleMode(handle, &mode) != 0;
}

}  // namespace

bool locale_wants_utf8() { return true; }

bool takes_console_text(StandardStream stream) {
  return is_console(handle_of(stream));
}

// A console or a redirection may be shared, but the C runtime's text modes
// and the console's own writes belong to each stream: they are never
// taken as one.
bool error_joins_output() { return false; }

std::wstring console_characters(std::string_view text, unsigned code_page) {
  std::wstring characters;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    // A line at a time: a line feed is one byte in every ANSI code page
    // and in UTF-8.
    const std::string_view line = text.substr(start, end - start);
    if (!line.empty()) {
      const int size = static_cast<int>(line.size());
      const int count =
          MultiByteToWideChar(code_page, 0, line.data(), size, nullptr, 0);
      const std::size_t at = characters.size();
      characters.resize(at + static_cast<std::size_t>(count));
      MultiByteToWideChar(code_page, 0, line.data(), size, &characters[at],
                          count);
    }
    if (end < text.size()) characters += L"\r\n";
    start = end + 1;
  }
  return characters;
}

bool write_console_text(StandardStream stream, std::string_view text) {
  const HANDLE handle = handle_of(stream);
  const std::wstring characters = console_characters(text, CP_UTF8);
  // Older consoles refuse a single write of more than about 64 KiB.
  constexpr std::size_t kChunk = 8192;
  std::size_t at = 0;
  while (at < characters.size()) {
    std::size_t size = std::min(kChunk, characters.size() - at);
    // A surrogate pair stays in one write.
    if (size == kChunk && IS_HIGH_SURROGATE(characters[at + size - 1])) --size;
    DWORD written = 0;
    if (!WriteConsoleW(handle, characters.data() + at, static_cast<DWORD>(size),
                       &written, nullptr) ||
        written == 0)
      return false;
    at += written;
  }
  return true;
}

bool prompt_follows_output() { return false; }

void discard_typed_input() {
  FlushConsoleInputBuffer(GetStdHandle(STD_INPUT_HANDLE));
}

bool alone_on_own_console() {
  DWORD processes[2];
  return GetConsoleProcessList(processes, 2) == 1 &&
         is_console(GetStdHandle(STD_INPUT_HANDLE));
}

}  // namespace cotconv
