#ifndef COTCONV_CONVERT_BYTE_STREAM_H
#define COTCONV_CONVERT_BYTE_STREAM_H

#include <cstddef>

namespace cotconv {

// Where input bytes come from: `read` fills up to `size` bytes and returns
// the count, 0 at the end, -1 on a read error.
struct ByteSource {
  void* context;
  std::ptrdiff_t (*read)(void* context, char* buffer, std::size_t size);
};

// Where output bytes go: `write` returns false when they could not all be
// written.
struct ByteSink {
  void* context;
  bool (*write)(void* context, const char* data, std::size_t size);
};

}  // namespace cotconv

#endif
