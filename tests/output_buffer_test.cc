#include "convert/output_buffer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cotconv;

namespace {

// Every write the buffer makes, kept apart; the write numbered
// `failing_write` (from 0) fails.
struct WriteLog {
  std::vector<std::string> writes;
  std::size_t calls = 0;
  std::size_t failing_write = std::string::npos;
};

bool log_write(void* context, const char* data, std::size_t size) {
  auto& log = *static_cast<WriteLog*>(context);
  if (log.calls++ == log.failing_write) return false;
  log.writes.emplace_back(data, size);
  return true;
}

TEST(OutputBuffer, GathersTextsIntoBlockWrites) {
  const std::string ten = "0123456789";
  struct Case {
    const char* name;
    std::size_t capacity;
    std::vector<std::string> texts;  // appended in turn, then flushed
    std::vector<std::string> writes;
    std::size_t failing_write = std::string::npos;
  };
  const Case cases[] = {
      {"texts that fit are one write", 16, {"abc", "defg"}, {"abcdefg"}},
      {"a text that fills the block waits for the flush",
       8,
       {"abcd", "efgh"},
       {"abcdefgh"}},
      {"a text that does not fit flushes the block first",
       8,
       {"abcde", "fghij", "k"},
       {"abcde", "fghijk"}},
      {"a text longer than the block grows it, a longer one again",
       8,
       {"abcdef", ten, ten + ten, "xyz"},
       {"abcdef", ten, ten + ten, "xyz"}},
      // A short text after a full block leaves the block its size.
      {"texts after a full block and a short text",
       16,
       {"0123456789abcdef", "ab", ten, ten, ten},
       {"0123456789abcdef", "ab" + ten, ten, ten}},
      {"a failed write is told and later ones skipped",
       4,
       {"abcd", "efgh", "ijkl", "mnop"},
       {"abcd"},
       1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WriteLog log;
    log.failing_write = c.failing_write;
    OutputBuffer out = make_output_buffer(c.capacity);
    start_output(out, ByteSink{&log, log_write});
    for (const std::string& text : c.texts) append(out, text);
    EXPECT_EQ(flush(out), c.failing_write == std::string::npos);
    EXPECT_EQ(log.writes, c.writes);
  }
}

// The short copies move overlapping words: they must write the text and
// nothing around it.
TEST(OutputBuffer, PutWritesExactlyTheText) {
  const std::string alphabet = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJ";
  for (const std::size_t size : {0, 1, 3, 4, 5, 7, 8, 9, 15, 16, 17, 33}) {
    SCOPED_TRACE(size);
    std::string target(40, '#');
    const std::string_view text(alphabet.data(), size);
    EXPECT_EQ(put(target.data() + 2, text), target.data() + 2 + size);
    EXPECT_EQ(target, "##" + std::string(text) + std::string(38 - size, '#'));
  }
}

}  // namespace
