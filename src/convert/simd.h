#ifndef COTCONV_CONVERT_SIMD_H
#define COTCONV_CONVERT_SIMD_H

// The building blocks of the fast checks: each gives one bit a byte, bit i
// for the byte at at[i], from the classes of value_rules.h, for a block of
// sixteen bytes or for the 64 bytes of a line's mask. Three sets of them,
// which give the same bits:
// - Plain, the scalar twins, for any processor;
// - Sse2, the baseline of x86-64, which every x86-64 build starts from;
// - Avx2, 32 bytes a step, chosen at start-up on a processor that has AVX2
//   and BMI2 (hot_path.h), whose whole loop is then compiled for them.
// COTCONV_SSE2 is the one feature macro: no other file looks at the
// processor's features. Every block reads its bytes whole from `at`, which
// the caller's read-ahead must cover.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/value_rules.h"

#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
#define COTCONV_SSE2 1
#include <immintrin.h>
#endif

namespace cotconv::simd {

inline constexpr std::size_t kBlock = 16;

// The scalar twins' loop: bit i set when `test` holds for at[i].
template <typename Test>
inline unsigned scalar_bits(const char* at, Test test) {
  unsigned bits = 0;
  for (std::size_t i = 0; i < kBlock; ++i)
    bits |= static_cast<unsigned>(test(at[i])) << i;
  return bits;
}

// The scalar twins, sixteen bytes a block.
struct PlainBlocks {
  static unsigned digit_bits(const char* at) {
    return scalar_bits(at, rules::is_digit);
  }
  static unsigned decimal_separator_bits(const char* at) {
    return scalar_bits(at, rules::is_decimal_separator);
  }
  static unsigned field_separator_bits(const char* at) {
    return scalar_bits(at, rules::is_field_separator);
  }
  static unsigned quote_bits(const char* at) {
    return scalar_bits(at, [](char c) { return c == rules::kQuote; });
  }
  static unsigned grouping_space_bits(const char* at) {
    return scalar_bits(at, rules::is_grouping_space);
  }
  static unsigned ascii_letter_bits(const char* at) {
    return scalar_bits(at, [](char c) {
      return static_cast<unsigned char>((c | 0x20) - 'a') <= 'z' - 'a';
    });
  }
  static void copy_commas_as_points(char* to, const char* from) {
    for (std::size_t i = 0; i < kBlock; ++i)
      to[i] = from[i] == rules::kDecimalComma ? rules::kDecimalPoint : from[i];
  }
  // The first `byte` of the `size` bytes at `at`, or null: the C library's
  // search.
  static const char* find_byte(const char* at, std::size_t size, char byte) {
    return static_cast<const char*>(std::memchr(at, byte, size));
  }
};

#ifdef COTCONV_SSE2
// The SSE2 blocks, twins of PlainBlocks'.
struct Sse2Blocks {
  static __m128i load(const char* at) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(at));
  }
  static unsigned bits_of(__m128i found) {
    return static_cast<unsigned>(_mm_movemask_epi8(found));
  }
  static __m128i equal(__m128i bytes, char c) {
    return _mm_cmpeq_epi8(bytes, _mm_set1_epi8(c));
  }
  // A byte less the start of a range is within it when no more than the
  // range's width, as an unsigned byte: min(b - first, width) == b - first.
  // For the digits, first '0' and width 9:
  //   byte             '/' 0x2F   '0' 0x30   '9' 0x39   ':' 0x3A
  //   b - '0'              0xFF       0x00       0x09       0x0A
  //   min(b - '0', 9)      0x09       0x00       0x09       0x09
  //   equal                no         yes        yes        no
  static __m128i within(__m128i bytes, char first, unsigned width) {
    const __m128i from_first = _mm_sub_epi8(bytes, _mm_set1_epi8(first));
    return _mm_cmpeq_epi8(
        _mm_min_epu8(from_first, _mm_set1_epi8(static_cast<char>(width))),
        from_first);
  }
  static unsigned digit_bits(const char* at) {
    return bits_of(
        within(load(at), rules::kFirstDigit, rules::kDigitCount - 1));
  }
  // '.' and ',' differ in one bit: one compare of each byte with that bit
  // set finds both:
  //   byte             '.' 0x2E   ',' 0x2C   '/' 0x2F   '0' 0x30
  //   byte | 0x02          0x2E       0x2E       0x2F       0x32
  //   == ('.' | 0x02)      yes        yes        no         no
  static unsigned decimal_separator_bits(const char* at) {
    const __m128i either =
        _mm_or_si128(load(at), _mm_set1_epi8(rules::kDecimalSeparatorsBit));
    return bits_of(
        equal(either, rules::kDecimalPoint | rules::kDecimalSeparatorsBit));
  }
  static unsigned field_separator_bits(const char* at) {
    const __m128i bytes = load(at);
    return bits_of(_mm_or_si128(equal(bytes, rules::kFieldSeparators[0]),
                                equal(bytes, rules::kFieldSeparators[1])));
  }
  static unsigned quote_bits(const char* at) {
    return bits_of(equal(load(at), rules::kQuote));
  }
  // However many grouping spaces kGroupingSpaces lists.
  static unsigned grouping_space_bits(const char* at) {
    const __m128i bytes = load(at);
    __m128i found = _mm_setzero_si128();
    for (const char space : rules::kGroupingSpaces)
      found = _mm_or_si128(found, equal(bytes, space));
    return bits_of(found);
  }
  // A letter's case is its bit 0x20.
  static unsigned ascii_letter_bits(const char* at) {
    return bits_of(
        within(_mm_or_si128(load(at), _mm_set1_epi8(0x20)), 'a', 'z' - 'a'));
  }
  // Each comma's byte xor (',' ^ '.') is the point.
  static void copy_commas_as_points(char* to, const char* from) {
    const __m128i bytes = load(from);
    const __m128i commas = equal(bytes, rules::kDecimalComma);
    const __m128i comma_to_point =
        _mm_set1_epi8(rules::kDecimalComma ^ rules::kDecimalPoint);
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(to),
        _mm_xor_si128(bytes, _mm_and_si128(commas, comma_to_point)));
  }
  // Thirty-two bytes a step, two blocks, which may read up to 32 bytes past
  // the `size` bytes: a line is usually longer than 48 bytes, and each
  // step's test and count then serve two blocks.
  static const char* find_byte(const char* at, std::size_t size, char byte) {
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
  }
};
#endif

// The 64-byte masks of a line, from four blocks of sixteen bytes.
template <typename Blocks>
struct By16 : Blocks {
  // The field separators and whether a quote is among the 64 bytes.
  static std::uint64_t field_bits64(const char* at, bool& quotes) {
    std::uint64_t separators = 0;
    unsigned quote = 0;
    for (std::size_t i = 0; i < 64; i += kBlock) {
      separators |= std::uint64_t{Blocks::field_separator_bits(at + i)} << i;
      quote |= Blocks::quote_bits(at + i);
    }
    quotes = quote != 0;
    return separators;
  }
  // The digits and the decimal separators of the first `size` bytes (below
  // 64) and a few more: three blocks hold the values of nearly every line.
  static void value_bits64(const char* at, std::size_t size,
                           std::uint64_t& digits, std::uint64_t& points) {
    const std::size_t blocks = size > 3 * kBlock ? 4 : 3;
    digits = 0;
    points = 0;
    for (std::size_t i = 0; i < blocks * kBlock; i += kBlock) {
      digits |= std::uint64_t{Blocks::digit_bits(at + i)} << i;
      points |= std::uint64_t{Blocks::decimal_separator_bits(at + i)} << i;
    }
  }
  // Copies the 64 bytes, commas as points, and returns their grouping
  // spaces.
  static std::uint64_t copy_values64(char* to, const char* from) {
    std::uint64_t spaces = 0;
    for (std::size_t i = 0; i < 64; i += kBlock) {
      Blocks::copy_commas_as_points(to + i, from + i);
      spaces |= std::uint64_t{Blocks::grouping_space_bits(from + i)} << i;
    }
    return spaces;
  }
  // Copies the first `size` bytes (below 64), commas as points, in whole
  // blocks: three hold nearly every line's values.
  static void copy_checked64(char* to, const char* from, std::size_t size) {
    Blocks::copy_commas_as_points(to, from);
    Blocks::copy_commas_as_points(to + kBlock, from + kBlock);
    Blocks::copy_commas_as_points(to + 2 * kBlock, from + 2 * kBlock);
    if (size > 3 * kBlock)
      Blocks::copy_commas_as_points(to + 3 * kBlock, from + 3 * kBlock);
  }
};

using Plain = By16<PlainBlocks>;

#ifdef COTCONV_SSE2
using Sse2 = By16<Sse2Blocks>;

// The AVX2 masks: the 64 bytes of a line in two steps of 32. Its loop is
// compiled for AVX2 and BMI2 as a whole (quote_file.cc), which also lets
// the compiler shift by a variable count without moving it to CL.
#define COTCONV_AVX2_TARGET gnu::target("avx2,bmi,bmi2")
struct Avx2 : Sse2 {
  // The sixteen-byte blocks of Sse2, compiled for AVX2 where they are
  // inlined; their own copies also keep the functions made with them apart
  // from Sse2's, which the linker would otherwise fold into one.
  [[COTCONV_AVX2_TARGET]] static unsigned digit_bits(const char* at) {
    return Sse2::digit_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned decimal_separator_bits(
      const char* at) {
    return Sse2::decimal_separator_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned field_separator_bits(const char* at) {
    return Sse2::field_separator_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned quote_bits(const char* at) {
    return Sse2::quote_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned grouping_space_bits(const char* at) {
    return Sse2::grouping_space_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned ascii_letter_bits(const char* at) {
    return Sse2::ascii_letter_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static __m256i load32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  [[COTCONV_AVX2_TARGET]] static std::uint64_t bits_of32(__m256i low,
                                                         __m256i high) {
    return std::uint64_t{
               static_cast<std::uint32_t>(_mm256_movemask_epi8(low))} |
           std::uint64_t{static_cast<std::uint32_t>(_mm256_movemask_epi8(high))}
               << 32;
  }
  [[COTCONV_AVX2_TARGET]] static __m256i equal32(__m256i bytes, char c) {
    return _mm256_cmpeq_epi8(bytes, _mm256_set1_epi8(c));
  }
  [[COTCONV_AVX2_TARGET]] static __m256i field_separators32(__m256i bytes) {
    return _mm256_or_si256(equal32(bytes, rules::kFieldSeparators[0]),
                           equal32(bytes, rules::kFieldSeparators[1]));
  }
  [[COTCONV_AVX2_TARGET]] static std::uint64_t field_bits64(const char* at,
                                                            bool& quotes) {
    const __m256i low = load32(at);
    const __m256i high = load32(at + 32);
    quotes = !_mm256_testz_si256(_mm256_or_si256(equal32(low, rules::kQuote),
                                                 equal32(high, rules::kQuote)),
                                 _mm256_set1_epi8(-1));
    return bits_of32(field_separators32(low), field_separators32(high));
  }
  [[COTCONV_AVX2_TARGET]] static __m256i digits32(__m256i bytes) {
    const __m256i from_zero =
        _mm256_sub_epi8(bytes, _mm256_set1_epi8(rules::kFirstDigit));
    return _mm256_cmpeq_epi8(
        _mm256_min_epu8(from_zero, _mm256_set1_epi8(rules::kDigitCount - 1)),
        from_zero);
  }
  [[COTCONV_AVX2_TARGET]] static __m256i points32(__m256i bytes) {
    return equal32(
        _mm256_or_si256(bytes, _mm256_set1_epi8(rules::kDecimalSeparatorsBit)),
        rules::kDecimalPoint | rules::kDecimalSeparatorsBit);
  }
  [[COTCONV_AVX2_TARGET]] static void value_bits64(const char* at, std::size_t,
                                                   std::uint64_t& digits,
                                                   std::uint64_t& points) {
    const __m256i low = load32(at);
    const __m256i high = load32(at + 32);
    digits = bits_of32(digits32(low), digits32(high));
    points = bits_of32(points32(low), points32(high));
  }
  [[COTCONV_AVX2_TARGET]] static __m256i commas_as_points32(__m256i bytes) {
    const __m256i commas = equal32(bytes, rules::kDecimalComma);
    return _mm256_xor_si256(
        bytes,
        _mm256_and_si256(commas, _mm256_set1_epi8(rules::kDecimalComma ^
                                                  rules::kDecimalPoint)));
  }
  [[COTCONV_AVX2_TARGET]] static __m256i spaces32(__m256i bytes) {
    __m256i found = _mm256_setzero_si256();
    for (const char space : rules::kGroupingSpaces)
      found = _mm256_or_si256(found, equal32(bytes, space));
    return found;
  }
  [[COTCONV_AVX2_TARGET]] static std::uint64_t copy_values64(char* to,
                                                             const char* from) {
    const __m256i low = load32(from);
    const __m256i high = load32(from + 32);
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        commas_as_points32(low));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        commas_as_points32(high));
    return bits_of32(spaces32(low), spaces32(high));
  }
  [[COTCONV_AVX2_TARGET]] static void copy_checked64(char* to, const char* from,
                                                     std::size_t) {
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        commas_as_points32(load32(from)));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        commas_as_points32(load32(from + 32)));
  }
  // Thirty-two bytes a step, as Sse2's, in one load.
  [[COTCONV_AVX2_TARGET]] static const char* find_byte(const char* at,
                                                       std::size_t size,
                                                       char byte) {
    for (std::size_t offset = 0; offset < size; offset += 32) {
      const auto found = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(equal32(load32(at + offset), byte)));
      if (found != 0) {
        const std::size_t position =
            offset + static_cast<std::size_t>(std::countr_zero(found));
        return position < size ? at + position : nullptr;
      }
    }
    return nullptr;
  }
};

// The blocks of a build that names no path: its processor's baseline.
using Baseline = Sse2;
#else
using Baseline = Plain;
#endif

}  // namespace cotconv::simd

#endif
