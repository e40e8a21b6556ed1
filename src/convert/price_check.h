#ifndef COTCONV_CONVERT_PRICE_CHECK_H
#define COTCONV_CONVERT_PRICE_CHECK_H

#include <bit>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv {

// Reads `field_text` as a fixed-point decimal with at most `decimals` digits
// after its one '.' or ',' separator; other characters are passed over.
// Stores the value times 10^decimals (wrapping modulo 2^32) in `value_out`
// and returns true. Returns false on a second separator or one fraction digit
// too many, leaving in `value_out` what was accumulated so far, unscaled and
// unsigned by the leading '-'.
bool parse_fixed_point(std::string_view field_text, std::int32_t& value_out,
                       std::int16_t decimals);

// True when a price field holds digits, at most one separator ('.' or ',')
// with at most three digits after it, and, for a grouping of thousands,
// spaces (0x20, 0xA0); false for anything else, which a charting program
// would not read as the price: "n/a", "-", "N.C.", "40.1055", "4a5,10",
// "+45", "1e3", "45,10 EUR".
[[gnu::noinline]] bool is_valid_price(std::string_view field_text);

// is_valid_price, sixteen bytes at a time, which reads up to
// kPriceReadAhead bytes past the field: they must lie within its slack.
inline constexpr std::size_t kPriceReadAhead = 16;
static_assert(kPriceReadAhead <= kReadAhead);
// `K`, here and below, is the set of blocks (simd.h) that reads the bytes.
template <typename K = simd::Baseline>
bool is_valid_price_read_ahead(SlackText field);

// True when a volume field holds digits and, for a grouping of thousands,
// spaces (0x20, 0xA0); false for anything else: a ',' would shift the
// record's columns, a '.' may group thousands or not, a sign or a letter
// is no volume.
[[gnu::noinline]] bool is_valid_volume(std::string_view field_text);

// is_valid_volume, sixteen bytes at a time, which reads up to
// kVolumeReadAhead bytes past the field: they must lie within its slack.
inline constexpr std::size_t kVolumeReadAhead = 16;
static_assert(kVolumeReadAhead <= kReadAhead);
template <typename K = simd::Baseline>
bool is_valid_volume_read_ahead(SlackText field);

// The bits that start a run of at least `length` ones in `bits`, each
// found by doubling the run it has found so far: a run of 5 takes three
// shifts, not four.
//
//   bits          .11111..1111.111111
//   1 + 1         .1111...111..11111.   a run of 2
//   2 + 2         .11.....1....111...   of 4
//   4 + 1         .1...........11....   of 5
inline constexpr std::uint64_t runs_of_at_least(std::uint64_t bits,
                                                int length) {
  std::uint64_t found = bits;  // the starts of runs of `covered` ones
  int covered = 1;
  while (2 * covered <= length) {
    found &= found >> covered;
    covered *= 2;
  }
  if (covered < length) found &= found >> (length - covered);
  return found;
}

// The check of the four prices and the volume of a line at once, on the
// masks of their `size` bytes (below 64), bit i for byte i: `separators`
// holds the four prices' ends alone, the volume runs from the last of them,
// whose bit is `last_separator`, to `size`, and each field holds one byte at
// least. True when the prices pass is_valid_price and the volume
// is_valid_volume, with digits and the prices' one '.' or ',' alone in them;
// false for any other value, which the field checks then judge. Bit i
// stands for the values' byte i, drawn here left to right as the text runs,
// on a line whose third price has four decimals:
//
//   text          4.10;40,55;3.8005;4;12
//   separators    ....1.....1......1.1..
//   digits        1.11.11.11.1.1111.1.11
//   others        .1.....1....1.........   neither digits nor separators
//   runs          .111...111..11111.....   (separators - others) & ~separators
//   run_too_long  ............1.........   runs & runs >> 1 ... & runs >> 4
//   alone         ..................1...   a byte between two separators
//   fitting       .1.....1....1.........   points & runs & ~alone
//
// others & ~fitting is 0, and others lies below the volume; run_too_long is
// not 0: 3.8005 has four decimals, and the line takes the field checks.
inline bool values_pass_on_masks(std::uint64_t separators, std::uint64_t digits,
                                 std::uint64_t points, std::size_t size,
                                 std::uint64_t last_separator) {
  const std::uint64_t inside = (std::uint64_t{1} << size) - 1;
  // The bytes that are neither digits nor separators: each must be a
  // price's one '.' or ',', followed within kMaxPriceDecimals + 1 bytes by
  // the price's end (so at most kMaxPriceDecimals digits after it), and not
  // alone between two separators (so the price holds a digit). The volume
  // holds digits only: no ','.
  const std::uint64_t others = inside & ~digits & ~separators;
  // Each price's such bytes taken from the bit of its end, which is above
  // them all, borrow from no other price: a price with one keeps a run of
  // ones from it up to its end, the end's bit cleared; one with two or more
  // keeps the lowest of them alone. A run of kMaxPriceDecimals + 2 is a
  // point followed by one digit too many.
  const std::uint64_t runs = (separators - others) & ~separators;
  const std::uint64_t run_too_long =
      runs_of_at_least(runs, rules::kMaxPriceDecimals + 2);
  const std::uint64_t alone = ((separators << 1) | 1) & (separators >> 1);
  // Each such byte must be a point, the lowest of its price's, and not
  // alone: the tests made as one.
  const std::uint64_t fitting = points & runs & ~alone;
  return ((others & ~fitting) | run_too_long) == 0 && others < last_separator;
}

// True when the four prices and the volume follow each other one separator
// apart within less than 64 bytes, hold only digits (and the prices '.' or
// ','), and all pass their checks; checked with one read of the 64 bytes at
// the first price. False when a field fails, and whenever the fields have
// another shape (quotes, spaces, a long line): the caller then checks each
// field. The fields lie in `line`, and up to kValuesCheckReadAhead bytes are
// read past the volume: they must lie within the line's slack.
// `separators`, when not 0, are the separator bits of the 64 bytes at the
// first price, bit i for its byte i, as the split found them: the fields are
// then known to be one separator apart, and their ends need no look.
inline constexpr std::size_t kValuesCheckReadAhead = 64;
static_assert(kValuesCheckReadAhead <= kReadAhead);
template <typename K = simd::Baseline>
bool values_pass_read_ahead(std::span<const std::string_view, 4> prices,
                            std::string_view volume, SlackText line,
                            std::uint64_t separators = 0);

}  // namespace cotconv

#endif
