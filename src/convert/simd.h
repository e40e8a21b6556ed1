#ifndef COTCONV_CONVERT_SIMD_H
#define COTCONV_CONVERT_SIMD_H

// The building blocks of the fast checks, sixteen bytes at a time: each
// gives one bit a byte, bit i for the byte at at[i], from the classes of
// value_rules.h. With SSE2 (COTCONV_SSE2, the one feature macro: no other
// file looks at the processor's features) each is a few vector
// instructions; each has its scalar twin beside it, which gives the same
// bits, for the plain build. Every block reads sixteen bytes from `at`,
// which the caller's read-ahead must cover.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/value_rules.h"

#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
#define COTCONV_SSE2 1
#include <emmintrin.h>
#endif

namespace cotconv::simd {

inline constexpr std::size_t kBlock = 16;

#ifdef COTCONV_SSE2
inline __m128i load(const char* at) {
  return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
}
inline unsigned bits_of(__m128i found) {
  return static_cast<unsigned>(_mm_movemask_epi8(found));
}
inline __m128i equal(__m128i bytes, char c) {
  return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
}
// A byte less the start of a range is within it when no more than the
// range's width, as an unsigned byte: min(b - first, width) == b - first.
inline __m128i within(__m128i bytes, char first, unsigned width) {
  const __m128i from_first = _mm_sub_epi8(bytes, _mm_set1_epi8(first));
  return _mm_cmpeq_epi8(
      _mm_min_epu8(from_first, _mm_set1_epi8(static_cast<char>(width))),
      from_first);
}
#endif

// The scalar twins' loop: bit i set when `test` holds for at[i].
template <typename Test>
inline unsigned scalar_bits(const char* at, Test test) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < kBlock; ++i)
    bits |= static_cast<unsigned>(test(at[i])) << i;
  return bits;
}

// The digits.
inline unsigned digit_bits(const char* at) {
#ifdef COTCONV_SSE2
  return bits_of(within(load(at), rules::kFirstDigit, rules::kDigitCount - 1));
#else
  return scalar_bits(at, rules::is_digit);
#endif
}

// The decimal separators, '.' and ',': they differ in one bit, so one
// compare of each byte with that bit set finds both.
inline unsigned decimal_separator_bits(const char* at) {
#ifdef COTCONV_SSE2
  const __m128i either =
      _mm_or_si128(load(at), _mm_set1_epi8(rules::kDecimalSeparatorsBit));
  return bits_of(
      equal(either, rules::kDecimalPoint | rules::kDecimalSeparatorsBit));
#else
  return scalar_bits(at, rules::is_decimal_separator);
#endif
}

// The field separators, tab and ';'.
inline unsigned field_separator_bits(const char* at) {
#ifdef COTCONV_SSE2
  const __m128i bytes = load(at);
  return bits_of(_mm_or_si128(equal(bytes, rules::kFieldSeparators[0]),
                              equal(bytes, rules::kFieldSeparators[1])));
#else
  return scalar_bits(at, rules::is_field_separator);
#endif
}

// The quotes.
inline unsigned quote_bits(const char* at) {
#ifdef COTCONV_SSE2
  return bits_of(equal(load(at), rules::kQuote));
#else
  return scalar_bits(at, [](char c) { return c == rules::kQuote; });
#endif
}

// The grouping spaces, however many kGroupingSpaces lists.
inline unsigned grouping_space_bits(const char* at) {
#ifdef COTCONV_SSE2
  const __m128i bytes = load(at);
  __m128i found = _mm_setzero_si128();
  for (const char space : rules::kGroupingSpaces)
    found = _mm_or_si128(found, equal(bytes, space));
  return bits_of(found);
#else
  return scalar_bits(at, rules::is_grouping_space);
#endif
}

// The ASCII letters of either case: a letter's case is its bit 0x20.
inline unsigned ascii_letter_bits(const char* at) {
#ifdef COTCONV_SSE2
  return bits_of(
      within(_mm_or_si128(load(at), _mm_set1_epi8(0x20)), 'a', 'z' - 'a'));
#else
  return scalar_bits(at, [](char c) {
    return static_cast<unsigned char>((c | 0x20) - 'a') <= 'z' - 'a';
  });
#endif
}

// Copies sixteen bytes, each decimal comma written as the point.
inline void copy_commas_as_points(char* to, const char* from) {
#ifdef COTCONV_SSE2
  const __m128i bytes = load(from);
  const __m128i commas = equal(bytes, rules::kDecimalComma);
  const __m128i comma_to_point =
      _mm_set1_epi8(rules::kDecimalComma ^ rules::kDecimalPoint);
  _mm_storeu_si128(reinterpret_cast<__m128i*>(to),
                   _mm_xor_si128(bytes, _mm_and_si128(commas, comma_to_point)));
#else
  for (std::size_t i = 0; i < kBlock; ++i)
    to[i] = from[i] == rules::kDecimalComma ? rules::kDecimalPoint : from[i];
#endif
}

// The first `byte` of the `size` bytes at `at`, or null. With SSE2,
// thirty-two bytes a step, two blocks, which may read up to 32 bytes past
// them: a line is usually longer than 48 bytes, and each step's test and
// count then serve two blocks. The scalar twin is the C library's search.
inline const char* find_byte(const char* at, std::size_t size, char byte) {
#ifdef COTCONV_SSE2
  for (std::size_t offset = 0; offset < size; offset += 2 * kBlock) {
    const unsigned found = bits_of(equal(load(at + offset), byte)) |
                           bits_of(equal(load(at + offset + kBlock), byte))
                               << kBlock;
    if (found != 0) {
      const std::size_t position =
          offset + static_cast<std::size_t>(std::countr_zero(found));
      return position < size ? at + position : nullptr;
    }
  }
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(at, byte, size));
#endif
}

}  // namespace cotconv::simd

#endif
