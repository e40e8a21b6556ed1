#ifndef COTCONV_CONVERT_FIELDS_H
#define COTCONV_CONVERT_FIELDS_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>
#include <string_view>

#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
#include <emmintrin.h>
#endif

#include "convert/read_ahead.h"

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
// looks at each field, which costs time alone.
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
SplitLine split_line_read_ahead(SlackText line,
                                std::span<std::string_view> fields);

// The fast split's definitions stay here, inline, so that the conversion
// loop takes them in on builds without link-time optimisation (the Windows
// build): called once a line, they cost it measurable time as calls.
namespace fields_detail {

inline bool is_separator(char c) { return c == '\t' || c == ';'; }

inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// A block of 64 bytes of a line: bit i of `separators` stands for its byte
// i.
struct BlockBits {
  std::uint64_t separators;  // a tab or ';', or a byte past the line
  bool quotes;  // a '"' among the 64 bytes, within the line or past it
};

// The bits of the 64 bytes at `at`, of which the first `left` are the
// line's. Reads 64 bytes, within kFieldReadAhead past the line. A quote past
// the line counts, as telling it from one within would cost every line more
// than looking at the fields of the few lines it misleads.
inline BlockBits block_bits(const char* at, std::size_t left) {
  std::uint64_t separators = 0;
  bool quotes = false;
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  const __m128i tabs = _mm_set1_epi8('\t');
  const __m128i semicolons = _mm_set1_epi8(';');
  const __m128i quote = _mm_set1_epi8('"');
  __m128i quote_found = _mm_setzero_si128();
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, tabs),
                                       _mm_cmpeq_epi8(bytes, semicolons));
    separators |=
        std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))}
        << (16 * i);
    quote_found = _mm_or_si128(quote_found, _mm_cmpeq_epi8(bytes, quote));
  }
  quotes = _mm_movemask_epi8(quote_found) != 0;
#else
  for (std::size_t i = 0; i < std::min<std::size_t>(left, 64); ++i) {
    separators |= std::uint64_t{is_separator(at[i])} << i;
    quotes = quotes || at[i] == '"';
  }
#endif
  if (left < 64) separators |= kAllBits << left;
  return {separators, quotes};
}

// block_bits of the 1 to 64 bytes at `at` that are the line's, `left` of
// them: only the sixteen-byte pieces that hold them are read, so that the
// few bytes past 64 of most daily lines cost one piece, not four. The bits
// past the line's bytes are left as they come, for the caller to clear or
// set: it needs them either way, and only once.
inline BlockBits tail_bits(const char* at, std::size_t left) {
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  const __m128i tabs = _mm_set1_epi8('\t');
  const __m128i semicolons = _mm_set1_epi8(';');
  const __m128i quote = _mm_set1_epi8('"');
  std::uint64_t separators = 0;
  __m128i quote_found = _mm_setzero_si128();
  for (std::size_t i = 0; i < left; i += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + i));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, tabs),
                                       _mm_cmpeq_epi8(bytes, semicolons));
    separators |=
        std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))}
        << i;
    quote_found = _mm_or_si128(quote_found, _mm_cmpeq_epi8(bytes, quote));
  }
  return {separators, _mm_movemask_epi8(quote_found) != 0};
#else
  return block_bits(at, left);
#endif
}

inline void store_field(std::span<std::string_view> fields, int count,
                        std::string_view field) {
  if (static_cast<std::size_t>(count) < fields.size())
    fields[static_cast<std::size_t>(count)] = field;
}

// In the masks below, a field starts at a byte that is no separator after
// one that is, and ends at a separator after a byte that is none.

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
inline int split_long_line(std::string_view line,
                           std::span<std::string_view> fields) {
  int count = 0;
  bool in_field = false;
  std::size_t start = 0;
  for (std::size_t base = 0; base < line.size(); base += 64) {
    const std::uint64_t separators =
        block_bits(line.data() + base, line.size() - base).separators;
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

}  // namespace fields_detail

namespace fields_detail {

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

}  // namespace fields_detail

inline SplitLine split_line_read_ahead(SlackText line_slack,
                                       std::span<std::string_view> fields) {
  check_read_ahead(line_slack, kFieldReadAhead);
  const std::string_view line = line_slack.text;
  using namespace fields_detail;
  const std::size_t size = line.size();
  if (size > 128) return {split_long_line(line, fields), true, 0, 0};
  // The bits of every byte read, the line's or not: the line's alone
  // serve the usual line, and the others are set for the rest.
  const BlockBits low = block_bits(line.data(), 64);
  const BlockBits high = size > 64 ? tail_bits(line.data() + 64, size - 64)
                                   : BlockBits{kAllBits, false};
  const bool may_hold_quote = low.quotes || high.quotes;
  // The separators among the line's bytes.
  const std::uint64_t low_in =
      size >= 64 ? low.separators : first_bits(low.separators, size);
  const std::uint64_t high_in = size >= 128 ? high.separators
                                : size > 64
                                    ? first_bits(high.separators, size - 64)
                                    : 0;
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
    count = split_long_line(line, fields);
  return {count, may_hold_quote, 0, 0};
}

// The separators of the 64 bytes from the line's byte `offset`, 1 to 63,
// bit i for byte offset + i, as `split` found them; 0 when it found none
// there or did not tell them, or for another offset.
inline std::uint64_t separators_from(const SplitLine& split,
                                     std::size_t offset) {
  if (offset - 1 >= 63) return 0;
  return (split.low_separators >> offset) |
         (split.high_separators << (64 - offset));
}

}  // namespace cotconv

#endif
