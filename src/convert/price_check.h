#ifndef COTCONV_CONVERT_PRICE_CHECK_H
#define COTCONV_CONVERT_PRICE_CHECK_H

#include <cstddef>
#include <cstdint>
#include <string_view>

// Reads `field_text` as a fixed-point decimal with at most `decimals` digits
// after its one '.' or ',' separator; other characters are passed over.
// Stores the value times 10^decimals (wrapping modulo 2^32) in `value_out`
// and returns true. Returns false on a second separator or one fraction digit
// too many, leaving in `value_out` what was accumulated so far, unscaled and
// unsigned by the leading '-'.
bool parse_fixed_point(std::string_view field_text, std::int32_t& value_out,
                       std::int16_t decimals);

// True when a price field holds a digit, at most one separator and at most
// three digits after it; false otherwise ("n/a", "-", "N.C.", "40.1055").
bool is_valid_price(std::string_view field_text);

// is_valid_price, sixteen bytes at a time, which reads up to
// kPriceReadAhead bytes past the field: they must lie before `readable_end`.
inline constexpr std::size_t kPriceReadAhead = 16;
bool is_valid_price_read_ahead(std::string_view field_text,
                               const char* readable_end);

// True when a volume field holds no ',', which would shift the record's
// columns; false when it holds one.
bool is_valid_volume(std::string_view field_text);

// is_valid_volume, sixteen bytes at a time, which reads up to
// kVolumeReadAhead bytes past the field: they must lie before
// `readable_end`.
inline constexpr std::size_t kVolumeReadAhead = 16;
bool is_valid_volume_read_ahead(std::string_view field_text,
                                const char* readable_end);

#endif
