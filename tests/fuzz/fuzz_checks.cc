// Checks the price and code checks, the field split and the date reading
// against plain reference versions written from their definitions, on any
// text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string>
#include <string_view>

#include "convert/code_check.h"
#include "convert/fields.h"
#include "convert/leading_number.h"
#include "convert/price_check.h"
#include "platform/platform.h"
#include "run/names.h"

namespace {

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_decimal_separator(char c) { return c == '.' || c == ','; }

// The scaled value modulo 2^32, or false, by the definition.
bool reference_fixed_point(std::string_view text, int decimals,
                           std::uint64_t& value) {
  const bool negative = !text.empty() && text[0] == '-';
  value = 0;
  int separators = 0;
  int fraction = 0;
  for (std::size_t i = negative ? 1 : 0; i < text.size(); ++i) {
    if (is_decimal_separator(text[i]) && ++separators > 1) return false;
    if (is_digit(text[i])) {
      value = (value * 10 + static_cast<std::uint64_t>(text[i] - '0')) %
              (std::uint64_t{1} << 32);
      if (separators == 1 && ++fraction > decimals) return false;
    }
  }
  for (; fraction < decimals; ++fraction)
    value = value * 10 % (std::uint64_t{1} << 32);
  if (negative)
    value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
  return true;
}

std::int32_t as_int32(std::uint64_t value) {
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(value));
}

std::int32_t reference_leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && std::string_view(" \t\n\v\f\r").find(text[i]) !=
                                std::string_view::npos)
    ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-'))
    negative = text[i++] == '-';
  std::uint64_t value = 0;
  for (; i < text.size() && is_digit(text[i]); ++i)
    value = (value * 10 + static_cast<std::uint64_t>(text[i] - '0')) %
            (std::uint64_t{1} << 32);
  if (negative)
    value = ((std::uint64_t{1} << 32) - value) % (std::uint64_t{1} << 32);
  return as_int32(value);
}

bool reference_isin_shaped(std::string_view code) {
  if (code.size() != 12) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (!(i < 2 ? is_ansi_letter(c) : is_ansi_letter_or_digit(c))) return false;
  }
  return true;
}

// The ticker by its definition: an ISIN-shaped code as it is, otherwise the
// number that the fixed-point reading with no fraction digit leaves, whether
// it accepts the code or not; none for 0.
std::optional<std::string> reference_ticker(std::string_view code) {
  if (reference_isin_shaped(code)) return std::string(code);
  std::uint64_t value = 0;
  reference_fixed_point(code, 0, value);
  if (as_int32(value) == 0) return std::nullopt;
  return std::to_string(as_int32(value));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  for (const int decimals : {0, 2, 3}) {
    std::int32_t value = 0;
    std::uint64_t expected = 0;
    const bool accepted =
        parse_fixed_point(text, value, static_cast<std::int16_t>(decimals));
    if (accepted != reference_fixed_point(text, decimals, expected))
      std::abort();
    if (accepted && value != as_int32(expected)) std::abort();
  }

  std::uint64_t ignored = 0;
  if (is_valid_price(text) != (reference_fixed_point(text, 2, ignored) ||
                               reference_fixed_point(text, 3, ignored)))
    std::abort();

  // The same answer when sixteen bytes are read at a time, whatever follows.
  const std::string padded =
      std::string(text) +
      std::string(reinterpret_cast<const char*>(data),
                  std::min<std::size_t>(size, kPriceReadAhead)) +
      std::string(kPriceReadAhead, '.');
  if (is_valid_price_read_ahead(std::string_view(padded).substr(0, size),
                                padded.data() + padded.size()) !=
      is_valid_price(text))
    std::abort();

  // The fields split sixty-four bytes at a time are the same, whatever
  // follows the line.
  const std::string line_padded =
      std::string(text) + std::string(kFieldReadAhead, ';');
  std::array<std::string_view, 8> plain;
  std::array<std::string_view, 8> fast;
  if (split_fields(text, plain) !=
      split_fields_read_ahead(std::string_view(line_padded).substr(0, size),
                              fast, line_padded.data() + line_padded.size()))
    std::abort();
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != fast[i] ||
        (!plain[i].empty() &&
         plain[i].data() - text.data() != fast[i].data() - line_padded.data()))
      std::abort();

  if (is_isin_shaped(text) != reference_isin_shaped(text)) std::abort();
  // Codes are 12 characters: every window of the input is tried as one.
  for (std::size_t i = 0; i + 12 <= size; ++i)
    if (is_isin_shaped(text.substr(i, 12)) !=
        reference_isin_shaped(text.substr(i, 12)))
      std::abort();

  TickerDigits digits;
  const auto ticker = ticker_from_code(text, digits);
  if (ticker.has_value() != reference_ticker(text).has_value() ||
      (ticker && *ticker != *reference_ticker(text)))
    std::abort();

  if (leading_number(text) != reference_leading_number(text)) std::abort();
  const QuoteDate date = date_from_file_name(text);
  if (date.year != reference_leading_number(text.substr(0, 4)) ||
      date.month != reference_leading_number(
                        text.substr(std::min<std::size_t>(4, size), 2)) ||
      date.day != reference_leading_number(
                      text.substr(std::min<std::size_t>(6, size), 2)))
    std::abort();
  return 0;
}
