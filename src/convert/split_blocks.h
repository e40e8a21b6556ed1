#ifndef COTCONV_CONVERT_SPLIT_BLOCKS_H
#define COTCONV_CONVERT_SPLIT_BLOCKS_H

// The parts of split_line_read_ahead (fields.h): a line's separators and
// quotes as bit masks, 64 bytes at a time (with SSE2 where the build has
// it), and the fields read from those masks. Hot: defined inline here, since
// the conversion loop calls them on every line and must not depend on
// link-time optimisation to inline them.

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv::fields_detail {

inline bool is_separator(char c) { return rules::is_field_separator(c); }

inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// A block of 64 bytes of a line: bit i of `separators` stands for its byte
// i.
struct BlockBits {
  std::uint64_t separators;  // a tab or ';', or a byte past the line
  bool quotes;  // a '"' among the 64 bytes, within the line or past it
};

// The bits of the 64 bytes at `at`, of which the first `left` are the
// line's. Reads 64 bytes, within kFieldReadAhead past the line. A quote past
// the line counts too: checking where it lies would cost every line more
// than looking at the fields of the few lines it misleads.
template <typename K>
inline BlockBits block_bits(const char* at, std::size_t left) {
  bool quotes;
  std::uint64_t separators = K::field_bits64(at, quotes);
  if (left < 64) separators |= kAllBits << left;
  return {separators, quotes};
}

// block_bits of the 1 to 64 bytes at `at` that are the line's, `left` of
// them: only the sixteen-byte pieces that hold them are read, so that the
// few bytes past 64 of most daily lines cost one piece, not four. The bits
// past the line's bytes are left as they come, for the caller to clear or
// set: it needs them either way, and only once.
template <typename K>
inline BlockBits tail_bits(const char* at, std::size_t left) {
  std::uint64_t separators = 0;
  unsigned quotes = 0;
  for (std::size_t i = 0; i < left; i += simd::kBlock) {
    separators |= std::uint64_t{K::field_separator_bits(at + i)} << i;
    quotes |= K::quote_bits(at + i);
  }
  return {separators, quotes != 0};
}

inline void store_field(std::span<std::string_view> fields, int count,
                        std::string_view field) {
  if (static_cast<std::size_t>(count) < fields.size())
    fields[static_cast<std::size_t>(count)] = field;
}

// In the masks below, a field starts at a byte that is no separator after
// one that is, and ends at a separator after a byte that is none. Bit i
// stands for at[i], drawn left to right as the text runs; the bytes past
// the text (here ·) count as separators, T is a tab:
//
//   text             1;A;;2T;3···
//   separators       .1.11.11.111
//   after_separator  1.1.11.11.11   (separators << 1) | 1
//   starts           1.1..1..1...   ~separators & after_separator
//   ends             .1.1..1..1..   separators & ~after_separator
//
// The n-th start and the n-th end bound the n-th field: "1", "A", "2", "3".

// The fields of the 64 bytes at `at`, after `count` fields already
// stored, from their separator bits, where every byte past the text to split
// counts as a separator and the byte before `at` is one: the starts and ends
// then pair up in order. With `kClosed`, the text is shorter than 64 bytes,
// so that every field's end is in the mask and the bit scans need no test
// for an empty mask.
template <bool kClosed>
inline int split_block(const char* at, std::uint64_t separators,
                       std::span<std::string_view> fields, int count) {
  const std::uint64_t after_separator = (separators << 1) | 1;
  std::uint64_t starts = ~separators & after_separator;
  std::uint64_t ends = separators & ~after_separator;
  for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
    std::size_t start;
    std::size_t stop;
    if constexpr (kClosed) {
      start = static_cast<unsigned>(__builtin_ctzll(starts));
      stop = static_cast<unsigned>(__builtin_ctzll(ends));
    } else {
      start = static_cast<std::size_t>(std::countr_zero(starts));
      // A field that runs to the 64th byte ends past the mask.
      stop = ends == 0 ? 64 : static_cast<std::size_t>(std::countr_zero(ends));
    }
    store_field(fields, count++, std::string_view(at + start, stop - start));
  }
  return count;
}

// A line of 65 to 128 bytes, more than half of a daily file's, from two
// masks: the fields up to the last separator of the first 64 bytes, then
// those of the 64 bytes after it, whose mask is shifted out of both. False,
// with nothing stored, when the rest is longer than 64 bytes (a long field);
// the loop for longer lines then takes the line.
inline bool split_two_blocks(std::string_view line, std::uint64_t low,
                             std::uint64_t high,
                             std::span<std::string_view> fields, int& count) {
  if (low == 0) return false;
  const auto last = static_cast<std::size_t>(63 - std::countl_zero(low));
  if (line.size() - (last + 1) > 64) return false;
  count = split_block<true>(line.data(), low | (kAllBits << last), fields, 0);
  // Bit i: byte last + 1 + i, every one of them read; the shift of `low` is
  // made in two steps, since `last` may be 63.
  const std::uint64_t rest = (low >> last >> 1) | (high << (63 - last));
  const std::size_t rest_size = line.size() - (last + 1);
  count = rest_size < 64
              ? split_block<true>(line.data() + last + 1, rest, fields, count)
              : split_block<false>(line.data() + last + 1, rest, fields, count);
  return true;
}

// A longer line, 64 bytes a mask: a field may go on from one block into the
// next.
template <typename K>
inline int split_long_line(std::string_view line,
                           std::span<std::string_view> fields) {
  int count = 0;
  bool in_field = false;
  std::size_t start = 0;
  for (std::size_t base = 0; base < line.size(); base += 64) {
    const std::uint64_t separators =
        block_bits<K>(line.data() + base, line.size() - base).separators;
    // Bit i: the byte before base + i is a separator.
    const std::uint64_t after_separator =
        (separators << 1) | std::uint64_t{!in_field};
    std::uint64_t starts = ~separators & after_separator;
    std::uint64_t ends = separators & ~after_separator;
    for (;;) {
      if (!in_field) {
        if (starts == 0) break;
        start = base + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
        in_field = true;
      } else {
        if (ends == 0) break;
        const std::size_t stop =
            base + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        store_field(fields, count++,
                    std::string_view(line.data() + start, stop - start));
        in_field = false;
      }
    }
  }
  if (in_field)
    store_field(fields, count++,
                std::string_view(line.data() + start, line.size() - start));
  return count;
}

// The fields of a line of at most 128 bytes whose separators, `low` and
// `high` its bits restricted to the line's bytes, are single and neither
// first nor last, nearly every line: each separator then ends a field and
// starts the next, and a field may run on from one mask into the other. The
// count is one more than the separators: the fields are stored until the
// room is full, with no count kept, and only a line with more fields than
// room counts its bits.
inline int split_single_separators(std::string_view line, std::uint64_t low,
                                   std::uint64_t high,
                                   std::span<std::string_view> fields) {
  const char* const data = line.data();
  std::string_view* out = fields.data();
  std::string_view* const room_end = out + fields.size();
  const char* start = data;
  const auto store_ended = [&](std::uint64_t bits, const char* base) {
    for (; bits != 0; bits &= bits - 1) {
      if (out == room_end) return false;
      const char* const stop = base + __builtin_ctzll(bits);
      *out++ = std::string_view(start, static_cast<std::size_t>(stop - start));
      start = stop + 1;
    }
    return true;
  };
  // The first mask's fields by shifting it past each: a field's size is
  // then the count of the zeros below its end, with no offsets to subtract.
  for (std::uint64_t rest = low; rest != 0;) {
    if (out == room_end) return std::popcount(low) + std::popcount(high) + 1;
    const auto size = static_cast<unsigned>(__builtin_ctzll(rest));
    *out++ = std::string_view(start, size);
    start += size + 1;
    rest = rest >> size >> 1;
  }
  if (store_ended(high, data + 64) && out != room_end) {
    *out++ = std::string_view(
        start, static_cast<std::size_t>(data + line.size() - start));
    return static_cast<int>(out - fields.data());
  }
  return std::popcount(low) + std::popcount(high) + 1;
}

// The bits of the first `size` bytes alone, `size` below 64.
inline std::uint64_t first_bits(std::uint64_t bits, std::size_t size) {
  return bits & ~(kAllBits << size);
}

}  // namespace cotconv::fields_detail

#endif
