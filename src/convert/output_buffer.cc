#include "convert/output_buffer.h"

#include <utility>

namespace cotconv {

OutputBuffer make_output_buffer(std::size_t capacity) {
  OutputBuffer out{};
  out.data.resize(capacity);
  return out;
}

void start_output(OutputBuffer& out, ByteSink sink,
                  bool (*hand_over)(void*, const char*, std::size_t)) {
  out.sink = sink;
  out.hand_over = hand_over;
  out.used = 0;
  out.failed = false;
}

bool flush(OutputBuffer& out) {
  if (out.used > 0 && !out.failed &&
      !out.sink.write(out.sink.context, out.data.data(), out.used))
    out.failed = true;
  out.used = 0;
  return !out.failed;
}

namespace {

// The full block handed over; the next is gathered in the other, whose
// block was written before this one was taken.
[[gnu::noinline]] void hand_over_block(OutputBuffer& out) {
  if (!out.hand_over(out.sink.context, out.data.data(), out.used)) {
    out.failed = true;
  } else {
    if (out.spare.size() < out.data.size()) out.spare.resize(out.data.size());
    std::swap(out.data, out.spare);
  }
  out.used = 0;
}

}  // namespace

void make_room(OutputBuffer& out, std::size_t size) {
  if (out.hand_over != nullptr && out.used > 0 && !out.failed)
    hand_over_block(out);
  else
    flush(out);
  if (out.data.size() < size) out.data.resize(size);
}

}  // namespace cotconv
