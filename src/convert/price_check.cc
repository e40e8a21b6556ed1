#include "convert/price_check.h"

#include <bit>

#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/usual_line.h"
#include "convert/value_rules.h"

namespace cotconv {

using rules::is_decimal_separator;
using rules::is_digit;
using rules::is_grouping_space;
using rules::kMaxPriceDecimals;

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
    if (is_digit(c)) {
      value = value * 10u + static_cast<std::uint32_t>(c - rules::kFirstDigit);
      if (separator_seen && ++fraction_digits > decimals) {
        value_out = static_cast<std::int32_t>(value);
        return false;
      }
    } else if (is_decimal_separator(c)) {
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

// The shape of a price, in one pass and without its value: digits, at most
// one separator with at most kMaxPriceDecimals digits after it, grouping spaces
// and nothing else, and a digit somewhere, since a text without one is not a
// price ("n/a", "-"). Stricter than parse_fixed_point with kMaxPriceDecimals
// fraction digits, which passes over other characters: every text that passes
// here passes there too.
bool is_valid_price(std::string_view field_text) {
  bool digit = false;
  bool separator = false;
  int fraction_digits = 0;
  for (const char c : field_text) {
    if (is_digit(c)) {
      digit = true;
      fraction_digits += separator;
    } else if (is_decimal_separator(c)) {
      if (separator) return false;
      separator = true;
    } else if (!is_grouping_space(c)) {
      return false;
    }
  }
  return digit && fraction_digits <= kMaxPriceDecimals;
}

namespace {

// Whether a field fits one block of sixteen bytes from its start: the bytes
// past it come from the slack, which must reach `reach` bytes from the
// start. A longer field takes the plain check.
bool fits_one_block(SlackText field, std::size_t reach) {
  const std::size_t size = field.text.size();
  if (size > simd::kBlock) return false;
  check_read_ahead(field, reach - size);
  return true;
}

}  // namespace

template <typename K>
bool is_valid_price_read_ahead(SlackText field) {
  const std::string_view field_text = field.text;
  const std::size_t size = field_text.size();
  if (!fits_one_block(field, kPriceReadAhead))
    return is_valid_price(field_text);
  const unsigned others =
      ~K::digit_bits(field_text.data()) & ((1u << size) - 1);
  // The usual price: digits and one separator, at most kMaxPriceDecimals
  // digits after it, and a digit beside it.
  if ((others & (others - 1)) == 0 && size > 1) {
    if (others == 0) return true;
    const auto at = static_cast<unsigned>(std::countr_zero(others));
    if (is_decimal_separator(field_text[at]) &&
        size - at <= kMaxPriceDecimals + 1)
      return true;
  }
  return is_valid_price(field_text);
}

bool is_valid_volume(std::string_view field_text) {
  bool digit = false;
  for (const char c : field_text) {
    if (is_digit(c))
      digit = true;
    else if (!is_grouping_space(c))
      return false;
  }
  return digit;
}

template <typename K>
bool is_valid_volume_read_ahead(SlackText field) {
  const std::string_view field_text = field.text;
  const std::size_t size = field_text.size();
  if (!fits_one_block(field, kVolumeReadAhead))
    return is_valid_volume(field_text);
  // The usual volume: digits alone.
  const unsigned all = (1u << size) - 1;
  if (size > 0 && (K::digit_bits(field_text.data()) & all) == all) return true;
  return is_valid_volume(field_text);
}

template <typename K>
bool values_pass_read_ahead(std::span<const std::string_view, 4> prices,
                            std::string_view volume, SlackText line,
                            std::uint64_t separators) {
  const char* const first = prices[0].data();
  const auto size =
      static_cast<std::size_t>(volume.data() + volume.size() - first);
  if (size >= 64) return false;
  if (separators == 0) {
    std::size_t fields_size = volume.size() + prices.size();
    for (const std::string_view price : prices) fields_size += price.size();
    if (fields_size != size) return false;
  }
  check_read_ahead(slack_part(line, std::string_view(first, size)),
                   kValuesCheckReadAhead - size);
  // The digits and the decimal separators of the bytes.
  std::uint64_t digits;
  std::uint64_t points;
  K::value_bits64(first, size, digits, points);
  if (separators == 0) {
    for (const std::string_view price : prices)
      separators |= std::uint64_t{1} << (price.data() + price.size() - first);
  } else {
    separators &= (std::uint64_t{1} << size) - 1;
  }
  return values_pass_on_masks(
      separators, digits, points, size,
      std::uint64_t{1} << (prices[3].data() + prices[3].size() - first));
}

template bool is_valid_price_read_ahead<simd::Plain>(SlackText);
template bool is_valid_volume_read_ahead<simd::Plain>(SlackText);
template bool values_pass_read_ahead<simd::Plain>(
    std::span<const std::string_view, 4>, std::string_view, SlackText,
    std::uint64_t);
#ifdef COTCONV_SSE2
template bool is_valid_price_read_ahead<simd::Sse2>(SlackText);
template bool is_valid_volume_read_ahead<simd::Sse2>(SlackText);
template bool values_pass_read_ahead<simd::Sse2>(
    std::span<const std::string_view, 4>, std::string_view, SlackText,
    std::uint64_t);
template bool is_valid_price_read_ahead<simd::Avx2>(SlackText);
template bool is_valid_volume_read_ahead<simd::Avx2>(SlackText);
template bool values_pass_read_ahead<simd::Avx2>(
    std::span<const std::string_view, 4>, std::string_view, SlackText,
    std::uint64_t);
#endif

}  // namespace cotconv
