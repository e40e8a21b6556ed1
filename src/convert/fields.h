#ifndef COTCONV_CONVERT_FIELDS_H
#define COTCONV_CONVERT_FIELDS_H

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
#include <emmintrin.h>
#endif

#include "convert/read_ahead.h"

// Removes trailing CR, LF, space, tab and ';' characters.
inline void trim_line_end(std::string_view& line) {
  // One bit per trimmed character, all of them below 64.
  constexpr std::uint64_t kTrimmed =
      std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n' |
      std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
      std::uint64_t{1} << ';';
  const char* const begin = line.data();
  const char* end = begin + line.size();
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

// split_fields, sixty-four bytes at a time, which reads up to
// kFieldReadAhead bytes past the line: they must lie before `readable_end`.
inline constexpr std::size_t kFieldReadAhead = 64;
int split_fields_read_ahead(std::string_view line,
                            std::span<std::string_view> fields,
                            const char* readable_end);

// False when `line` holds no '"'; true when it may, as a spreadsheet's
// quoted fields do. With SSE2 it reads kFieldReadAhead bytes from the line's
// start, and a quote among them past its end counts too: the caller then
// looks at each field, which costs time alone. A longer line is taken to
// hold one.
inline bool may_hold_quote_read_ahead(
    std::string_view line, [[maybe_unused]] const char* readable_end) {
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  if (line.size() > kFieldReadAhead) return true;
  check_read_ahead(line, kFieldReadAhead - line.size(), readable_end);
  const __m128i quotes = _mm_set1_epi8('"');
  __m128i found = _mm_setzero_si128();
  for (std::size_t i = 0; i < kFieldReadAhead; i += 16)
    found = _mm_or_si128(
        found,
        _mm_cmpeq_epi8(
            _mm_loadu_si128(reinterpret_cast<const __m128i*>(line.data() + i)),
            quotes));
  return _mm_movemask_epi8(found) != 0;
#else
  return line.find('"') != std::string_view::npos;
#endif
}

// The fast split's definitions stay here, inline, so that the conversion
// loop takes them in on builds without link-time optimisation (the Windows
// build): called once a line, they cost it measurable time as calls.
namespace fields_detail {

inline bool is_separator(char c) { return c == '\t' || c == ';'; }

inline constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// Bit i is set when at[i] is a tab or ';' or lies past the first `left`
// bytes. Reads 64 bytes, within kFieldReadAhead past the line.
inline std::uint64_t separator_bits(const char* at, std::size_t left) {
  std::uint64_t bits = 0;
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  const __m128i tabs = _mm_set1_epi8('\t');
  const __m128i semicolons = _mm_set1_epi8(';');
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, tabs),
                                       _mm_cmpeq_epi8(bytes, semicolons));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))}
            << (16 * i);
  }
#else
  for (std::size_t i = 0; i < std::min<std::size_t>(left, 64); ++i)
    bits |= std::uint64_t{is_separator(at[i])} << i;
#endif
  if (left < 64) bits |= kAllBits << left;
  return bits;
}

inline void store_field(std::span<std::string_view> fields, int count,
                        std::string_view field) {
  if (static_cast<std::size_t>(count) < fields.size())
    fields[static_cast<std::size_t>(count)] = field;
}

// In the masks below, a field starts at a byte that is no separator after
// one that is, and ends at a separator after a byte that is none.

// A line of at most 64 bytes, nearly every line: one mask, whose starts and
// ends pair up in order. Kept apart from the loop for longer lines, which
// handles these lines too: merged into it, they took fewer instructions but
// more time, as measured.
inline int split_short_line(std::string_view line,
                            std::span<std::string_view> fields) {
  int count = 0;
  const std::uint64_t separators = separator_bits(line.data(), line.size());
  const std::uint64_t after_separator = (separators << 1) | 1;
  std::uint64_t starts = ~separators & after_separator;
  std::uint64_t ends = separators & ~after_separator;
  for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
    const auto start = static_cast<std::size_t>(std::countr_zero(starts));
    // A field that runs to the 64th byte ends past the mask.
    const std::size_t stop =
        ends == 0 ? 64 : static_cast<std::size_t>(std::countr_zero(ends));
    store_field(fields, count++,
                std::string_view(line.data() + start, stop - start));
  }
  return count;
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
        separator_bits(line.data() + base, line.size() - base);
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

inline int split_fields_read_ahead(std::string_view line,
                                   std::span<std::string_view> fields,
                                   const char* readable_end) {
  check_read_ahead(line, kFieldReadAhead, readable_end);
  return line.size() <= 64 ? fields_detail::split_short_line(line, fields)
                           : fields_detail::split_long_line(line, fields);
}

#endif
