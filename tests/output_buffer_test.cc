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

// A writer behind the buffer, as the batch's: each block handed over is
// written only when the next is, or at the flush, from where it lay. A
// buffer that gathered into a block still to be written would show here as
// a write of the wrong bytes.
struct LateWrites {
  WriteLog log;
  const char* data = nullptr;
  std::size_t size = 0;
};

void write_block_handed_over(LateWrites& late) {
  if (late.data != nullptr) late.log.writes.emplace_back(late.data, late.size);
  late.data = nullptr;
}

bool hand_over_late(void* context, const char* data, std::size_t size) {
  auto& late = *static_cast<LateWrites*>(context);
  write_block_handed_over(late);
  if (late.log.calls++ == late.log.failing_write) return false;
  late.data = data;
  late.size = size;
  return true;
}

bool write_after_late(void* context, const char* data, std::size_t size) {
  auto& late = *static_cast<LateWrites*>(context);
  write_block_handed_over(late);
  return log_write(&late.log, data, size);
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
    for (const bool handed_over : {false, true}) {
      SCOPED_TRACE(std::string(c.name) + (handed_over ? ", handed over" : ""));
      LateWrites late;
      late.log.failing_write = c.failing_write;
      OutputBuffer out = make_output_buffer(c.capacity);
      if (handed_over)
        start_output(out, ByteSink{&late, write_after_late}, hand_over_late);
      else
        start_output(out, ByteSink{&late.log, log_write});
      for (const std::string& text : c.texts) append(out, text);
      EXPECT_EQ(flush(out), c.failing_write == std::string::npos);
      EXPECT_EQ(late.log.writes, c.writes);
    }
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
