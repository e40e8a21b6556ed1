#include "convert/output_buffer.h"

namespace cotconv {

OutputBuffer make_output_buffer(std::size_t capacity) {
  OutputBuffer out{};
  out.data.resize(capacity);
  return out;
}

void start_output(OutputBuffer& out, ByteSink sink) {
  out.sink = sink;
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

void make_room(OutputBuffer& out, std::size_t size) {
  flush(out);
  if (out.data.size() < size) out.data.resize(size);
}

}  // namespace cotconv
