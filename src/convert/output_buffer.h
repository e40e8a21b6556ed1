#ifndef COTCONV_CONVERT_OUTPUT_BUFFER_H
#define COTCONV_CONVERT_OUTPUT_BUFFER_H

#include <cstddef>
#include <cstring>
#include <memory>
#include <new>
#include <string_view>
#include <vector>

#include "convert/byte_stream.h"

namespace cotconv {

// An allocator that leaves a vector's new bytes as they come: an output
// block's bytes are each written before they are handed on, and the zeros
// of a new block would be one more pass over its pages at every start.
template <typename T>
struct UnzeroedAllocator : std::allocator<T> {
  template <typename U>
  struct rebind {
    using other = UnzeroedAllocator<U>;
  };
  UnzeroedAllocator() = default;
  template <typename U>
  explicit UnzeroedAllocator(const UnzeroedAllocator<U>&) noexcept {}
  template <typename U>
  void construct(U* at) noexcept {
    ::new (static_cast<void*>(at)) U;
  }
};

using OutputBlock = std::vector<char, UnzeroedAllocator<char>>;

// Output bytes gathered into one block and handed to the sink in large
// writes; the first failed write is remembered and later ones skipped.
struct OutputBuffer {
  ByteSink sink;
  OutputBlock data;
  std::size_t used = 0;
  bool failed = false;
  // When set, a full block is handed over by `hand_over`, which may write
  // it after it returns, as ByteSink's `write` returns for the bytes it
  // takes; the buffer then gathers into `spare`, and the two take turns.
  // `hand_over` must let the block before be written first. A flush is
  // made through the sink, which must wait for the block handed over.
  bool (*hand_over)(void* context, const char* data,
                    std::size_t size) = nullptr;
  OutputBlock spare;
};

// A buffer of `capacity` bytes, reusable from one output to the next.
OutputBuffer make_output_buffer(std::size_t capacity = 1048576);

// Makes the buffer, emptied, write to `sink`, and hand full blocks over
// to `hand_over` when it is set (see OutputBuffer).
void start_output(OutputBuffer& out, ByteSink sink,
                  bool (*hand_over)(void*, const char*, std::size_t) = nullptr);

// Hands what is gathered to the sink. False when this or any earlier write
// failed.
[[gnu::noinline]] bool flush(OutputBuffer& out);

// Makes room for `size` more bytes, flushing or handing over the block,
// or growing it; rare.
void make_room(OutputBuffer& out, std::size_t size);

// Room for `size` more bytes at the end of the gathered output, to be
// written from the pointer returned and then committed.
inline char* reserve(OutputBuffer& out, std::size_t size) {
  if (out.data.size() - out.used < size) make_room(out, size);
  return out.data.data() + out.used;
}

// Keeps the bytes written from reserve()'s pointer up to `end`.
inline void commit(OutputBuffer& out, char* end) {
  out.used = static_cast<std::size_t>(end - out.data.data());
}

// Copies `text` to `at` and returns the end. Short texts, nearly all of
// them, are copied as two overlapping words rather than by a call.
inline char* put(char* at, std::string_view text) {
  const char* const from = text.data();
  const std::size_t size = text.size();
  if (size >= 8 && size <= 16) {
    std::memcpy(at, from, 8);
    std::memcpy(at + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(at, from, 4);
    std::memcpy(at + size - 4, from + size - 4, 4);
  } else {
    std::memcpy(at, from, size);
  }
  return at + size;
}

// Appends `text`, flushing first when the block is full.
inline void append(OutputBuffer& out, std::string_view text) {
  commit(out, put(reserve(out, text.size()), text));
}

}  // namespace cotconv

#endif
