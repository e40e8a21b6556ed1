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

#include <algorithm>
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

// Where the hot loop's first stage writes the classes of its bytes: bit b
// of mask byte j stands for byte 8 j + b, so that eight mask bytes read as
// a word from any byte hold the bits of 64 bytes.
struct ByteClassBits {
  unsigned char* line_feeds;
  unsigned char* separators;  // the field separators
  unsigned char* digits;
  unsigned char* points;  // the decimal separators, '.' and ','
};

// Stores the sixteen bits of a block, low byte first.
inline void store_bits16(unsigned char* to, unsigned bits) {
  auto word = static_cast<std::uint16_t>(bits);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap16(word);
  std::memcpy(to, &word, 2);
}

// The scalar twins read eight bytes a word, in memory order whatever the
// processor's: byte k of a word is its bits 8k to 8k + 7. Each test leaves
// the high bit of the bytes it holds for, with no carry from one byte into
// the next, and high_bits() gathers them, bit k for byte k.
inline std::uint64_t load8(const char* at) {
  std::uint64_t word;
  std::memcpy(&word, at, 8);
  if constexpr (std::endian::native == std::endian::big)
    word = __builtin_bswap64(word);
  return word;
}
inline constexpr std::uint64_t kLows = 0x0101010101010101ULL;
inline constexpr std::uint64_t kHighs = 0x8080808080808080ULL;
// Byte k's high bit moved to bit 56 + k by the multiply, then down.
inline unsigned high_bits(std::uint64_t tested) {
  return static_cast<unsigned>(((tested >> 7) * 0x0102040810204080ULL) >> 56);
}
// The bytes equal to `c`: a byte xor c is 0, the one byte whose low seven
// bits plus 0x7F leave the high bit clear and whose own high bit is clear.
inline std::uint64_t equal8(std::uint64_t word, char c) {
  const std::uint64_t x = word ^ (kLows * static_cast<unsigned char>(c));
  return ~(((x & ~kHighs) + ~kHighs) | x) & kHighs;
}
// The bytes from `first` to `last`, both below 0x80: the low seven bits
// plus 0x80 - first reach the high bit from `first` on, plus 0x7F - last
// from past `last` on; a byte with its own high bit set is none.
inline std::uint64_t within8(std::uint64_t word, char first, char last) {
  const std::uint64_t low = word & ~kHighs;
  const std::uint64_t from_first =
      low + kLows * static_cast<unsigned>(0x80 - first);
  const std::uint64_t past_last =
      low + kLows * static_cast<unsigned>(0x7F - last);
  return from_first & ~past_last & ~word & kHighs;
}
template <typename Test>
inline unsigned scalar_bits(const char* at, Test test) {
  return high_bits(test(load8(at))) | high_bits(test(load8(at + 8))) << 8;
}

// The values of a line that passed the checks hold digits, decimal
// separators and the field separators between them, which the record then
// overwrites with its commas: the record's copy raises each byte to at least
// the point, which leaves the digits as they are and makes every decimal
// separator the point, in one step a block.
//   byte        '9' 0x39   ',' 0x2C   '.' 0x2E   '\t' 0x09   ';' 0x3B
//   max '.'         0x39       0x2E       0x2E        0x2E       0x3B
//   written          '9'        '.'        '.'  then ','    then ','
inline constexpr auto kCheckedValuesFloor =
    static_cast<unsigned char>(rules::kDecimalPoint);
static_assert(static_cast<unsigned char>(rules::kDecimalComma) <
                  kCheckedValuesFloor &&
              kCheckedValuesFloor <
                  static_cast<unsigned char>(rules::kFirstDigit));

// The scalar twins, sixteen bytes a block.
struct PlainBlocks {
  static unsigned digit_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) {
      return within8(w, rules::kFirstDigit,
                     rules::kFirstDigit + rules::kDigitCount - 1);
    });
  }
  static unsigned decimal_separator_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) {
      return equal8(w, rules::kDecimalPoint) | equal8(w, rules::kDecimalComma);
    });
  }
  static unsigned field_separator_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) {
      return equal8(w, rules::kFieldSeparators[0]) |
             equal8(w, rules::kFieldSeparators[1]);
    });
  }
  static unsigned quote_bits(const char* at) {
    return scalar_bits(
        at, [](std::uint64_t w) { return equal8(w, rules::kQuote); });
  }
  static unsigned line_feed_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) { return equal8(w, '\n'); });
  }
  static unsigned grouping_space_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) {
      std::uint64_t found = 0;
      for (const char space : rules::kGroupingSpaces) found |= equal8(w, space);
      return found;
    });
  }
  // A letter's case is its bit 0x20.
  static unsigned ascii_letter_bits(const char* at) {
    return scalar_bits(at, [](std::uint64_t w) {
      return within8(w | kLows * 0x20, 'a', 'z');
    });
  }
  static void copy_commas_as_points(char* to, const char* from) {
    for (std::size_t i = 0; i < kBlock; ++i)
      to[i] = from[i] == rules::kDecimalComma ? rules::kDecimalPoint : from[i];
  }
  static void copy_checked_values(char* to, const char* from) {
    for (std::size_t i = 0; i < kBlock; ++i)
      to[i] = static_cast<char>(
          std::max(static_cast<unsigned char>(from[i]), kCheckedValuesFloor));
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
  // A byte moved so that the end of a range, `first` plus `width`, becomes
  // 127 is within it when above 126 less the width, as a signed byte: the
  // range then lies at the top of the signed bytes, and one compare finds
  // it, whose result takes the place of the moved bytes, with no copy of a
  // constant. For the digits, first '0' and width 9:
  //   byte                 '/' 0x2F   '0' 0x30   '9' 0x39   ':' 0x3A
  //   b - '9' + 0x7F           0x75       0x76       0x7F       0x80
  //   as signed                 117        118        127       -128
  //   above 126 - 9            no         yes        yes        no
  static __m128i within(__m128i bytes, char first, unsigned width) {
    const __m128i moved = _mm_add_epi8(
        bytes, _mm_set1_epi8(static_cast<char>(0x7F - first - int(width))));
    return _mm_cmpgt_epi8(moved,
                          _mm_set1_epi8(static_cast<char>(126 - int(width))));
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
  // The two separators are each other xor some bits, and the smaller of a
  // byte and its xor is the smaller separator for both and for no other
  // byte: one compare finds both, without a copy of the bytes for each.
  // For the tab 0x09 and ';' 0x3B, each other xor 0x32:
  //   byte                '\t' 0x09   ';' 0x3B   '0' 0x30   ':' 0x3A
  //   byte ^ 0x32             0x3B       0x09       0x02       0x08
  //   unsigned min            0x09       0x09       0x02       0x08
  //   == 0x09                 yes        yes        no         no
  static unsigned field_separator_bits(const char* at) {
    constexpr auto first = rules::kFieldSeparators[0];
    constexpr auto second = rules::kFieldSeparators[1];
    const __m128i bytes = load(at);
    const __m128i other = _mm_xor_si128(bytes, _mm_set1_epi8(first ^ second));
    return bits_of(equal(
        _mm_min_epu8(bytes, other),
        static_cast<unsigned char>(first) < static_cast<unsigned char>(second)
            ? first
            : second));
  }
  static unsigned quote_bits(const char* at) {
    return bits_of(equal(load(at), rules::kQuote));
  }
  static unsigned line_feed_bits(const char* at) {
    return bits_of(equal(load(at), '\n'));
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
  static void copy_checked_values(char* to, const char* from) {
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(to),
        _mm_max_epu8(load(from),
                     _mm_set1_epi8(static_cast<char>(kCheckedValuesFloor))));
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
  // Whether a daily line's end is read first, from a class of line feeds:
  // the next line's start then waits on no check of this one, at the cost
  // of a fourth class. These blocks find the end after the values, with the
  // fewest instructions; the AVX2 blocks, whose classes cost less, read it
  // first, and take less time.
  static constexpr bool kLineFeedsFirst = false;
  // Stage one's classes of the 64 bytes at `at`, written as 64-bit masks
  // to `to` (see ByteClassBits), the line feeds only when `kLineFeeds`;
  // each block's bytes are loaded once for all, since the compiler merges
  // the loads.
  template <bool kLineFeeds>
  static void classify64(const char* at, ByteClassBits to) {
    for (std::size_t i = 0; i < 64; i += kBlock) {
      if constexpr (kLineFeeds)
        store_bits16(to.line_feeds + i / 8, Blocks::line_feed_bits(at + i));
      store_bits16(to.separators + i / 8, Blocks::field_separator_bits(at + i));
      store_bits16(to.digits + i / 8, Blocks::digit_bits(at + i));
      store_bits16(to.points + i / 8, Blocks::decimal_separator_bits(at + i));
    }
  }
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
  // Copies the first `size` bytes (below 64) of checked values as the
  // record holds them, but for the field separators, in whole blocks: three
  // hold nearly every line's values.
  static void copy_checked64(char* to, const char* from, std::size_t size) {
    Blocks::copy_checked_values(to, from);
    Blocks::copy_checked_values(to + kBlock, from + kBlock);
    Blocks::copy_checked_values(to + 2 * kBlock, from + 2 * kBlock);
    if (size > 3 * kBlock)
      Blocks::copy_checked_values(to + 3 * kBlock, from + 3 * kBlock);
  }
};

using Plain = By16<PlainBlocks>;

#ifdef COTCONV_SSE2
using Sse2 = By16<Sse2Blocks>;

}  // namespace cotconv::simd

// The AVX2 set, built on these.
#include "convert/simd_avx2.h"

namespace cotconv::simd {

// The blocks of a build that names no path: its processor's baseline.
using Baseline = Sse2;
#else
using Baseline = Plain;
#endif

}  // namespace cotconv::simd

#endif
