#include "convert/price_check.h"

#include <bit>
#include <cstring>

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

// The same outcome as parse_fixed_point with 2, then with 3 fraction digits
// (every text that passes with 2 passes with 3), in one pass and without the
// value: at most one separator, and at most three digits after it.
bool is_valid_price(std::string_view field_text) {
  const char* at = field_text.data();
  const char* const end = at + field_text.size();
  while (at != end && *at != '.' && *at != ',') ++at;
  if (at == end) return true;
  int fraction_digits = 0;
  for (++at; at != end; ++at) {
    if (*at == '.' || *at == ',') return false;
    fraction_digits += static_cast<unsigned char>(*at - '0') < 10;
  }
  return fraction_digits <= 3;
}

namespace {

constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7FULL;
constexpr std::uint64_t kHigh = 0x8080808080808080ULL;

std::uint64_t bytes_of(char c) {
  return 0x0101010101010101ULL * static_cast<unsigned char>(c);
}

// The high bit of every zero byte of `word`, and of no other.
std::uint64_t zero_bytes(std::uint64_t word) {
  return ~(((word & kLow7) + kLow7) | word | kLow7);
}

// The high bit of every byte of `word` that is a digit, and of no other.
std::uint64_t digit_bytes(std::uint64_t word) {
  const std::uint64_t low = word & kLow7;
  const std::uint64_t from_zero =
      (low + bytes_of(static_cast<char>(0x80 - '0'))) & kHigh;
  const std::uint64_t past_nine =
      (low + bytes_of(static_cast<char>(0x80 - '9' - 1))) & kHigh;
  return from_zero & ~past_nine & ~word & kHigh;
}

}  // namespace

bool is_valid_price_read_ahead(std::string_view field_text) {
  const std::size_t size = field_text.size();
  if (size > 8 || std::endian::native != std::endian::little)
    return is_valid_price(field_text);
  std::uint64_t word;
  std::memcpy(&word, field_text.data(), sizeof word);
  const std::uint64_t inside =
      size == 8 ? ~std::uint64_t{0} : (std::uint64_t{1} << (size * 8)) - 1;
  const std::uint64_t separators =
      (zero_bytes(word ^ bytes_of('.')) | zero_bytes(word ^ bytes_of(','))) &
      inside;
  if (separators == 0) return true;
  if ((separators & (separators - 1)) != 0) return false;  // two or more
  // The digits after the separator, less three of them, must be none.
  std::uint64_t fraction =
      digit_bytes(word) & inside & ~(separators | (separators - 1));
  for (int i = 0; i < 3; ++i) fraction &= fraction - 1;
  return fraction == 0;
}
