#ifndef COTCONV_CONVERT_FIELDS_H
#define COTCONV_CONVERT_FIELDS_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#include "convert/read_ahead.h"
#include "convert/split_blocks.h"

namespace cotconv {

// Removes trailing CR, LF, space, tab and ';' characters.
inline void trim_line_end(std::string_view& line) {
  // One bit per trimmed character, all of them below 64.
  constexpr std::uint64_t kTrimmed =
      std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n' |
      std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
      std::uint64_t{1} << ';';
  const char* const begin = line.data();
  const char* end = begin + line.size();
  // Nearly every line ends with CR LF after a byte that stays; the pair is
  // compared as one word.
  constexpr std::uint16_t kCrLf =
      std::endian::native == std::endian::little ? 0x0A0D : 0x0D0A;
  std::uint16_t last_two = 0;
  if (line.size() >= 3) std::memcpy(&last_two, end - 2, 2);
  if (last_two == kCrLf) {
    const auto c = static_cast<unsigned char>(end[-3]);
    if (c >= 64 || ((kTrimmed >> c) & 1) == 0) {
      line.remove_suffix(2);
      return;
    }
  }
  while (end != begin) {
    const auto c = static_cast<unsigned char>(end[-1]);
    if (c >= 64 || ((kTrimmed >> c) & 1) == 0) break;
    --end;
  }
  line = std::string_view(begin, static_cast<std::size_t>(end - begin));
}

// Splits `line` into fields separated by runs of tab and ';' (leading ones
// skipped, so no field is empty); stores the first fields.size() of them and
// returns how many there are in all.
int split_fields(std::string_view line, std::span<std::string_view> fields);

// The number of fields of `line`.
int count_fields(std::string_view line);

// split_line_read_ahead reads up to kFieldReadAhead bytes past the line:
// they must lie within its slack.
inline constexpr std::size_t kFieldReadAhead = 64;
static_assert(kFieldReadAhead <= kReadAhead);

// split_fields, sixty-four bytes at a time: the count of the line's fields
// and the first fields.size() of them, as split_fields gives them, and
// whether the line may hold a '"', as a spreadsheet's quoted fields do: false
// only when it holds none. A quote among the bytes read past the line counts
// too, and a line longer than 128 bytes is taken to hold one: the caller then
// looks at each field, which only costs time.
struct SplitLine {
  int count;
  bool may_hold_quote;
  // When every field is one separator from the next, with none first or
  // last, the separators of the line's bytes 0 to 63 and 64 to 127, bit i
  // for byte i; both 0 otherwise. What the split found there spares the
  // checks after it a second look for the fields' ends.
  std::uint64_t low_separators;
  std::uint64_t high_separators;
};
// `K`: the set of blocks (simd.h) that finds the separators.
template <typename K = simd::Baseline>
inline SplitLine split_line_read_ahead(SlackText line_slack,
                                       std::span<std::string_view> fields) {
  check_read_ahead(line_slack, kFieldReadAhead);
  const std::string_view line = line_slack.text;
  using namespace fields_detail;
  const std::size_t size = line.size();
  if (size > 128) return {split_long_line<K>(line, fields), true, 0, 0};
  // The bits of every byte read, the line's or not: the line's alone serve
  // a line whose separators are single, nearly every line, and the others
  // are set for the rest.
  const BlockBits low = block_bits<K>(line.data(), 64);
  const BlockBits high = size > 64 ? tail_bits<K>(line.data() + 64, size - 64)
                                   : BlockBits{kAllBits, false};
  const bool may_hold_quote = low.quotes || high.quotes;
  // The separators among the line's bytes.
  const std::uint64_t low_in =
      size >= 64 ? low.separators : first_bits(low.separators, size);
  const std::uint64_t high_in = size >= 128 ? high.separators
                                : size > 64
                                    ? first_bits(high.separators, size - 64)
                                    : 0;
  // A separator first or after another, drawn left to right as the text
  // runs:
  //   text              ;4.1;;5
  //   low_in            1...11.
  //   (low_in << 1)|1   11...11
  //   first_or_doubled  1....1.   low_in & ((low_in << 1) | 1)
  // the high mask's first bit follows the low mask's last.
  const std::uint64_t first_or_doubled =
      (low_in & ((low_in << 1) | 1)) |
      (high_in & ((high_in << 1) | (low_in >> 63)));
  const std::uint64_t last = size == 0    ? 1
                             : size <= 64 ? low_in >> (size - 1)
                                          : high_in >> (size - 65);
  if ((first_or_doubled | last) == 0)
    return {split_single_separators(line, low_in, high_in, fields),
            may_hold_quote, low_in, high_in};
  // Every byte past the line counts as a separator from here on.
  int count = 0;
  if (size < 64)
    count =
        split_block<true>(line.data(), low_in | (kAllBits << size), fields, 0);
  else if (size == 64)
    count = split_block<false>(line.data(), low_in, fields, 0);
  else if (!split_two_blocks(
               line, low_in,
               size >= 128 ? high_in : high_in | (kAllBits << (size - 64)),
               fields, count))
    count = split_long_line<K>(line, fields);
  return {count, may_hold_quote, 0, 0};
}

// The separators of the 64 bytes from the line's byte `offset`, 1 to 63,
// bit i for byte offset + i, as `split` found them; 0 when it found none
// there or did not keep them, or for another offset.
inline std::uint64_t separators_from(const SplitLine& split,
                                     std::size_t offset) {
  if (offset - 1 >= 63) return 0;
  return (split.low_separators >> offset) |
         (split.high_separators << (64 - offset));
}

}  // namespace cotconv

#endif
