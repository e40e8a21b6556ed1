#include "convert/price_check.h"

#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
#include <emmintrin.h>
#endif

#include "convert/read_ahead.h"

bool parse_fixed_point(std::string_view field_text, std::int32_t& value_out,
                       std::int16_t decimals) {
  std::size_t i = 0;
  const bool negative = !field_text.empty() && field_text[0] == '-';
  if (negative) i = 1;
  // Unsigned arithmetic gives the documented wrap-around without undefined
  // behaviour.
  std::uint32_t value = 0;
  bool separator_seen = false;
  int fraction_digits = 0;
  for (; i < field_text.size(); ++i) {
    const char c = field_text[i];
    if (c >= '0' && c <= '9') {
      value = value * 10u + static_cast<std::uint32_t>(c - '0');
      if (separator_seen && ++fraction_digits > decimals) {
        value_out = static_cast<std::int32_t>(value);
        return false;
      }
    } else if (c == '.' || c == ',') {
      if (separator_seen) {
        value_out = static_cast<std::int32_t>(value);
        return false;
      }
      separator_seen = true;
    }
  }
  for (; fraction_digits < decimals; ++fraction_digits) value *= 10u;
  if (negative) value = 0u - value;
  value_out = static_cast<std::int32_t>(value);
  return true;
}

namespace {

bool is_digit(char c) { return static_cast<unsigned char>(c - '0') < 10; }

}  // namespace

// The same outcome as parse_fixed_point with 2, then with 3 fraction digits
// (every text that passes with 2 passes with 3), in one pass and without the
// value: at most one separator, and at most three digits after it; and a
// digit somewhere, since a text without one is no price ("n/a", "-").
bool is_valid_price(std::string_view field_text) {
  const char* at = field_text.data();
  const char* const end = at + field_text.size();
  bool whole_digits = false;
  for (; at != end && *at != '.' && *at != ','; ++at)
    whole_digits = whole_digits || is_digit(*at);
  if (at == end) return whole_digits;
  int fraction_digits = 0;
  for (++at; at != end; ++at) {
    if (*at == '.' || *at == ',') return false;
    fraction_digits += is_digit(*at);
  }
  return fraction_digits <= 3 && (whole_digits || fraction_digits > 0);
}

bool is_valid_price_read_ahead(std::string_view field_text,
                               [[maybe_unused]] const char* readable_end) {
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  const std::size_t size = field_text.size();
  if (size > 16) return is_valid_price(field_text);
  check_read_ahead(field_text, kPriceReadAhead - size, readable_end);
  const __m128i bytes =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(field_text.data()));
  // A digit less '0' is below 10, as an unsigned byte.
  const __m128i from_zero = _mm_sub_epi8(bytes, _mm_set1_epi8('0'));
  const auto digits = static_cast<unsigned>(_mm_movemask_epi8(
      _mm_cmpeq_epi8(_mm_min_epu8(from_zero, _mm_set1_epi8(9)), from_zero)));
  const unsigned others = ~digits & ((1u << size) - 1);
  // The usual price: digits and one separator, at most three digits after
  // it, and a digit beside it. '.' and ',' differ in one bit alone.
  if ((others & (others - 1)) == 0 && size > 1) {
    if (others == 0) return true;
    const auto at = static_cast<unsigned>(__builtin_ctz(others));
    if ((field_text[at] | 2) == '.' && size - at <= 4) return true;
  }
  return is_valid_price(field_text);
#else
  return is_valid_price(field_text);
#endif
}

bool is_valid_volume(std::string_view field_text) {
  return field_text.find(',') == std::string_view::npos;
}

bool is_valid_volume_read_ahead(std::string_view field_text,
                                [[maybe_unused]] const char* readable_end) {
#if defined(__SSE2__) && !defined(COTCONV_NO_SIMD)
  const std::size_t size = field_text.size();
  if (size > 16) return is_valid_volume(field_text);
  check_read_ahead(field_text, kVolumeReadAhead - size, readable_end);
  const __m128i bytes =
      _mm_loadu_si128(reinterpret_cast<const __m128i*>(field_text.data()));
  const auto commas = static_cast<unsigned>(
      _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, _mm_set1_epi8(','))));
  return (commas & ((1u << size) - 1)) == 0;
#else
  return is_valid_volume(field_text);
#endif
}
