/*
 * Classifies, searches and copies text 32 bytes at a time, two steps to a 64-byte block. A block
 * is loaded whole, each class test turns its bytes into 0xFF or 0, and the results are packed into
 * masks with one bit a byte, either returned as a 64-bit word or stored in the mask arrays. Code
 * that takes a block set as a template parameter finds these functions by name, and what is not
 * redeclared here comes from Sse2. Sizes do not shorten a load or a store, so both source and
 * destination must extend to the end of the block.
 */
#ifndef COTCONV_CONVERT_SIMD_AVX2_H
#define COTCONV_CONVERT_SIMD_AVX2_H

// The AVX2 set of simd.h's blocks, which simd.h includes on x86-64 alone.

#include <cstddef>
#include <cstdint>
#include <cstring>

#include "convert/simd.h"

namespace cotconv::simd {

// The AVX2 masks: the 64 bytes of a line in two steps of 32. Its loop is
// compiled for AVX2 and BMI2 as a whole (quote_file.cc), which also lets
// the compiler shift by a variable count without moving it to CL.
#define COTCONV_AVX2_TARGET gnu::target("avx2,bmi,bmi2")
// The functions hide those of Sse2 by name, with no virtual call, so their signatures must stay
// usable in the same calls. Each one carries the target attribute itself: a new one that uses
// 256-bit intrinsics without it would not compile in a baseline x86-64 build.
struct Avx2 : Sse2 {
  // The sixteen-byte blocks of Sse2, compiled for AVX2 where they are
  // inlined; their own copies also keep the functions made with them apart
  // from Sse2's, which the linker would otherwise fold into one.
  [[COTCONV_AVX2_TARGET]] static unsigned digit_bits(const char* at) {
    return Sse2::digit_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned field_separator_bits(const char* at) {
    return Sse2::field_separator_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned quote_bits(const char* at) {
    return Sse2::quote_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static unsigned ascii_letter_bits(const char* at) {
    return Sse2::ascii_letter_bits(at);
  }
  [[COTCONV_AVX2_TARGET]] static __m256i load32(const char* at) {
    return _mm256_loadu_si256(reinterpret_cast<const __m256i*>(at));
  }
  [[COTCONV_AVX2_TARGET]] static std::uint64_t bits_of32(__m256i low,
                                                         __m256i high) {
    // The movemask result is a signed int, so it goes through 32 unsigned bits before it is
    // widened. With a match in byte 31 it is negative, and widening it directly would give
    // 0xFFFFFFFF80000000, marking bytes 32 to 63 as well.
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
    // testz gives 1 when no bit is set, so its negation tells that a quote lies somewhere in the
    // 64 bytes, even past the end of the line.
    quotes = !_mm256_testz_si256(_mm256_or_si256(equal32(low, rules::kQuote),
                                                 equal32(high, rules::kQuote)),
                                 _mm256_set1_epi8(-1));
    return bits_of32(field_separators32(low), field_separators32(high));
  }
  // As Sse2's within: the digits at the top of the signed bytes.
  [[COTCONV_AVX2_TARGET]] static __m256i digits32(__m256i bytes) {
    constexpr int kWidth = int{rules::kDigitCount} - 1;
    const __m256i moved = _mm256_add_epi8(
        bytes, _mm256_set1_epi8(
                   static_cast<char>(0x7F - rules::kFirstDigit - kWidth)));
    // The compare is signed, and the addition before it wraps: byte 0xFF plus 70 becomes 69, which
    // is not above 117, so bytes from 0x80 up are no digits.
    return _mm256_cmpgt_epi8(moved,
                             _mm256_set1_epi8(static_cast<char>(126 - kWidth)));
  }
  [[COTCONV_AVX2_TARGET]] static __m256i points32(__m256i bytes) {
    return equal32(
        _mm256_or_si256(bytes, _mm256_set1_epi8(rules::kDecimalSeparatorsBit)),
        rules::kDecimalPoint | rules::kDecimalSeparatorsBit);
  }
  // The size is ignored, since two loads cover all 64 bytes. For a size of 20, bits 20 to 63
  // describe whatever follows the values, so the caller must not take them for part of the values.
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
    // The compare leaves 0xFF at each comma, which the and reduces to 0x2C ^ 0x2E = 0x02;
    // elsewhere it leaves 0, and the xor keeps the byte.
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
    // Grouping spaces are copied unchanged; the mask, taken from the source bytes, tells the
    // caller where they are.
    return bits_of32(spaces32(low), spaces32(high));
  }
  // Writes all 64 bytes whatever the size, so the destination needs that room even for short
  // values. What lands past the values is no copy of the source: a line feed there, 0x0A, is
  // written as 0x2E.
  [[COTCONV_AVX2_TARGET]] static void copy_checked64(char* to, const char* from,
                                                     std::size_t) {
    const __m256i floor =
        _mm256_set1_epi8(static_cast<char>(kCheckedValuesFloor));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to),
                        _mm256_max_epu8(load32(from), floor));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(to + 32),
                        _mm256_max_epu8(load32(from + 32), floor));
  }
  [[COTCONV_AVX2_TARGET]] static void store_bits32(unsigned char* to,
                                                   __m256i found) {
    const auto bits = static_cast<std::uint32_t>(_mm256_movemask_epi8(found));
    std::memcpy(to, &bits, 4);  // x86-64: low byte first
  }
  static constexpr bool kLineFeedsFirst = true;  // see By16
  template <bool kLineFeeds>
  [[COTCONV_AVX2_TARGET]] static void classify64(const char* at,
                                                 ByteClassBits to) {
    // Each step fills four mask bytes. A match at at[37] is bit 5 of the second step, stored from
    // mask byte 32 / 8 = 4 on, and 8 * 4 + 5 = 37.
    for (std::size_t i = 0; i < 64; i += 32) {
      const __m256i bytes = load32(at + i);
      if constexpr (kLineFeeds)
        store_bits32(to.line_feeds + i / 8, equal32(bytes, '\n'));
      store_bits32(to.separators + i / 8, field_separators32(bytes));
      store_bits32(to.digits + i / 8, digits32(bytes));
      store_bits32(to.points + i / 8, points32(bytes));
    }
  }
  // Thirty-two bytes a step, as Sse2's, in one load.
  [[COTCONV_AVX2_TARGET]] static const char* find_byte(const char* at,
                                                       std::size_t size,
                                                       char byte) {
    // A size of 0 reads nothing and gives null; otherwise the last step may read up to 31 bytes
    // past the size.
    for (std::size_t offset = 0; offset < size; offset += 32) {
      const auto found = static_cast<std::uint32_t>(
          _mm256_movemask_epi8(equal32(load32(at + offset), byte)));
      if (found != 0) {
        const std::size_t position =
            offset + static_cast<std::size_t>(std::countr_zero(found));
        // The lowest set bit is the first match, so one past the size means that there is none
        // within it. With size 40 and a match at byte 45, the step at offset 32 finds bit 13, and
        // position 45 gives null.
        return position < size ? at + position : nullptr;
      }
    }
    return nullptr;
  }
};

}  // namespace cotconv::simd

#endif
