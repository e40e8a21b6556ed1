#include "run/console.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "run/texts.h"

namespace cotconv {

namespace {

// What each stream leads to, asked once: it does not change during a run,
// and asking at every message would cost a system call each time.
struct ConsoleMode {
  bool out_as_text;  // a console window, written as characters
  bool err_as_text;
  bool err_joins_out;  // both streams land in one sequence
};

const ConsoleMode& console_mode() {
  static const ConsoleMode mode{takes_console_text(StandardStream::Output),
                                takes_console_text(StandardStream::Error),
                                error_joins_output()};
  return mode;
}

// Standard output's buffer is mirrored where an interrupt can write what
// the stream has not received yet (see add_unwritten_output).
bool buffer_output(const char* data, std::size_t size) {
  if (size == 0) return true;  // an empty view may hold no address
  add_unwritten_output(data, size);
  const bool written = std::fwrite(data, 1, size, stdout) == size;
  keep_unwritten_output(output_bytes_buffered());
  return written;
}

// A console that refuses the characters gets the bytes, as a redirected
// stream would; if those fail too, the stream's error flag records it for
// finish_console.
bool write_stream(FILE* file, StandardStream stream, bool as_text,
                  const char* data, std::size_t size) {
  if (as_text && write_console_text(stream, std::string_view(data, size)))
    return true;
  std::string storage;
  const std::string_view bytes =
      redirected_text(std::string_view(data, size), storage);
  if (file == stdout) return buffer_output(bytes.data(), bytes.size());
  return std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
}

// Sends standard output's buffer on its way; the mirror of its bytes then
// holds none.
int flush_output() {
  const int result = std::fflush(stdout);
  keep_unwritten_output(0);
  return result;
}

// Standard error is flushed too: a C runtime may buffer it when it is
// redirected, and the messages must keep their order when both streams go
// to one file. The diagnostics come gathered per file, so this stays cheap.
bool write_err(void*, const char* data, std::size_t size) {
  // Where both streams land in one sequence, the messages join standard
  // output's buffer in their order: a file's progress line and its
  // diagnostics then take one write.
  if (console_mode().err_joins_out && !console_mode().out_as_text)
    return buffer_output(data, size);
  flush_output();
  const bool written = write_stream(stderr, StandardStream::Error,
                                    console_mode().err_as_text, data, size);
  return std::fflush(stderr) == 0 && written;
}

}  // namespace

void print_out(std::initializer_list<std::string_view> pieces) {
  const bool as_text = console_mode().out_as_text;
  for (std::string_view piece : pieces)
    write_stream(stdout, StandardStream::Output, as_text, piece.data(),
                 piece.size());
}

void flush_out() { flush_output(); }

void print_err(std::initializer_list<std::string_view> pieces) {
  for (std::string_view piece : pieces)
    write_err(nullptr, piece.data(), piece.size());
}

ByteSink diagnostics_sink() { return ByteSink{nullptr, write_err}; }

bool own_letters_in_utf8() {
  // Decided once: the locale is the environment's, which a run does not
  // change.
  static const bool utf8 = locale_wants_utf8();
  return utf8;
}

void end_count_line() {
  if (prompt_follows_output()) print_out({"\n"});
}

void pause_before_closing() {
  discard_typed_input();
  print_out({"\nAppuyez sur Entree pour fermer cette fenetre."});
  flush_output();
  for (int c = std::getchar(); c != EOF && c != '\n';) c = std::getchar();
}

bool finish_console() {
  const bool out_ok = flush_output() == 0 && !std::ferror(stdout);
  const bool err_ok = std::fflush(stderr) == 0 && !std::ferror(stderr);
  // Where one stream still works, it says that the other lost messages.
  if (out_ok != err_ok) {
    const std::string_view text = lost_messages_text(!out_ok);
    FILE* const working = out_ok ? stdout : stderr;
    write_stream(
        working, out_ok ? StandardStream::Output : StandardStream::Error,
        out_ok ? console_mode().out_as_text : console_mode().err_as_text,
        text.data(), text.size());
    std::fflush(working);
  }
  return out_ok && err_ok;
}

}  // namespace cotconv
