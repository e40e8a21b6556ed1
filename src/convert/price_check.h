#ifndef COTCONV_CONVERT_PRICE_CHECK_H
#define COTCONV_CONVERT_PRICE_CHECK_H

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
