#ifndef COTCONV_TESTS_MEMORY_STREAM_H
#define COTCONV_TESTS_MEMORY_STREAM_H

// Byte sources and sinks held in memory, for the tests that feed the reader
// or gather an output without files.

#include <algorithm>
#include <cstring>
#include <string>

#include "convert/byte_stream.h"

namespace cotconv {

// An input held in memory, handed out `chunk` bytes at a time; a read error
// after `fail_after` bytes when that is set.
struct MemorySource {
  std::string data;
  std::size_t chunk = 1 << 20;
  std::size_t position = 0;
  std::size_t fail_after = std::string::npos;
};

inline std::ptrdiff_t read_memory(void* context, char* buffer,
                                  std::size_t size) {
  auto& source = *static_cast<MemorySource*>(context);
  if (source.position >= source.fail_after) return -1;
  const std::size_t count =
      std::min({size, source.chunk, source.data.size() - source.position});
  std::memcpy(buffer, source.data.data() + source.position, count);
  source.position += count;
  return static_cast<std::ptrdiff_t>(count);
}

inline ByteSource memory_source(MemorySource& source) {
  return ByteSource{&source, read_memory};
}

// An output in memory that fails once it holds `capacity` bytes.
struct MemorySink {
  std::string data;
  std::size_t capacity = std::string::npos;
};

inline bool write_memory(void* context, const char* data, std::size_t size) {
  auto& sink = *static_cast<MemorySink*>(context);
  if (sink.data.size() + size > sink.capacity) return false;
  sink.data.append(data, size);
  return true;
}

inline ByteSink memory_sink(MemorySink& sink) {
  return ByteSink{&sink, write_memory};
}

}  // namespace cotconv

#endif
