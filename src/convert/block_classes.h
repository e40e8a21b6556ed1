#ifndef COTCONV_CONVERT_BLOCK_CLASSES_H
#define COTCONV_CONVERT_BLOCK_CLASSES_H

// The hot loop's first stage: the bytes the reader holds, classified 64 at
// a time, once, into the masks that the second stage (usual_line.h) reads
// each line from: its field separators, its digits and its decimal
// separators, and on the paths whose blocks ask for them its line feeds
// (simd.h's kLineFeedsFirst). The classes come from value_rules.h through
// the blocks of simd.h.

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>

#include "convert/simd.h"

namespace cotconv {

// The bytes classified at once: 4 KiB, whose masks stay in the first-level
// cache while the second stage reads them. A line that runs past a chunk is
// classified again from its start with the next.
inline constexpr std::size_t kChunkSize = 4096;

// The masks of one class of a chunk's bytes, bit b of mask byte j for the
// chunk's byte 8 j + b, with kClassSlack zero bytes after the last block's:
// the second stage reads a line's values' bits from up to kClassBits bytes
// past the chunk's last, before it knows where the line ends.
inline constexpr std::size_t kClassSlack = 16;
using ClassMask = std::array<unsigned char, kChunkSize / 8 + kClassSlack>;

// The classes of a chunk of `size` bytes, from its first byte on. No line
// feed is set past `size`; the other classes hold what the bytes up to the
// end of the last block of 64 hold. The line feeds may be left unclassified
// (classify_chunk).
struct ChunkClasses {
  ClassMask line_feeds;
  ClassMask separators;
  ClassMask digits;
  ClassMask points;
  std::size_t size;
};

// Classifies the `size` bytes at `at`, at most kChunkSize, with the blocks
// `K`; the line feeds only when `kLineFeeds`. Reads whole blocks of 64
// bytes: up to 63 bytes past `size`, which must be readable.
template <typename K, bool kLineFeeds = false>
inline void classify_chunk(const char* at, std::size_t size,
                           ChunkClasses& chunk) {
  const std::size_t blocks = (size + 63) / 64;
  const auto classify_block = [&](std::size_t b) {
    K::template classify64<kLineFeeds>(
        at + 64 * b,
        {chunk.line_feeds.data() + 8 * b, chunk.separators.data() + 8 * b,
         chunk.digits.data() + 8 * b, chunk.points.data() + 8 * b});
  };
  // Four blocks a step: the loop's count and test then serve 256 bytes.
  std::size_t b = 0;
  for (; b + 3 < blocks; b += 4) {
    classify_block(b);
    classify_block(b + 1);
    classify_block(b + 2);
    classify_block(b + 3);
  }
  for (; b < blocks; ++b) classify_block(b);
  for (ClassMask* mask : {&chunk.separators, &chunk.digits, &chunk.points})
    std::fill_n(mask->data() + 8 * blocks, kClassSlack, 0);
  chunk.size = size;
  if constexpr (kLineFeeds) {
    std::fill_n(chunk.line_feeds.data() + 8 * blocks, kClassSlack, 0);
    // The line feeds past `size` are the next chunk's.
    if (size % 8 != 0)
      chunk.line_feeds[size / 8] &=
          static_cast<unsigned char>((1u << size % 8) - 1);
    std::fill(chunk.line_feeds.data() + (size + 7) / 8,
              chunk.line_feeds.data() + 8 * blocks, 0);
  }
}

}  // namespace cotconv

#endif
