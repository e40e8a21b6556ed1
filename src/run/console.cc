#include "run/console.h"

#include <cstdio>

namespace {

// Standard error is flushed too: a C runtime may buffer it when it is
// redirected, and the messages must keep their order when both streams go
// to one file. The diagnostics come gathered per file, so this stays cheap.
bool write_err(void*, const char* data, std::size_t size) {
  std::fflush(stdout);
  const bool written = std::fwrite(data, 1, size, stderr) == size;
  return std::fflush(stderr) == 0 && written;
}

}  // namespace

void print_out(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    std::fwrite(piece.data(), 1, piece.size(), stdout);
}

void flush_out() { std::fflush(stdout); }

void print_err(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    write_err(nullptr, piece.data(), piece.size());
}

ByteSink diagnostics_sink() { return ByteSink{nullptr, write_err}; }

bool finish_console() {
  const bool out_ok = std::fflush(stdout) == 0 && !std::ferror(stdout);
  const bool err_ok = std::fflush(stderr) == 0 && !std::ferror(stderr);
  return out_ok && err_ok;
}
