// Checks the price, volume and code checks, the field split and the date
// readings against plain reference versions written from their definitions,
// on any text.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "convert/code_check.h"
#include "convert/fields.h"
#include "convert/price_check.h"
#include "convert/quote_date.h"
#include "run/names.h"
#include "text/ansi_letters.h"

using namespace cotconv;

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

bool reference_isin_shaped(std::string_view code) {
  if (code.size() != 12) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (!(i < 2 ? is_ansi_letter(c) : is_ansi_letter_or_digit(c))) return false;
  }
  return true;
}

bool is_grouping_space(char c) { return c == ' ' || c == '\xA0'; }

// A price by its definition: digits, separators and spaces alone, accepted
// by the fixed-point reading with 2 or with 3 fraction digits, and holding
// a digit.
bool reference_price(std::string_view text) {
  std::uint64_t ignored = 0;
  return std::all_of(text.begin(), text.end(),
                     [](char c) {
                       return is_digit(c) || is_decimal_separator(c) ||
                              is_grouping_space(c);
                     }) &&
         (reference_fixed_point(text, 2, ignored) ||
          reference_fixed_point(text, 3, ignored)) &&
         std::any_of(text.begin(), text.end(), is_digit);
}

// A volume by its definition: digits and spaces alone, a digit among them.
bool reference_volume(std::string_view text) {
  return std::all_of(
             text.begin(), text.end(),
             [](char c) { return is_digit(c) || is_grouping_space(c); }) &&
         std::any_of(text.begin(), text.end(), is_digit);
}

// The ticker by its definition: the code without the spaces at its ends; an
// ISIN-shaped code as it is; none for a code with a letter of the code page;
// none for a code with other characters than signs before its digits,
// spaces, and one separator followed by zeros and spaces alone; otherwise
// the number that the fixed-point reading with no fraction digit gives for
// the code up to that separator; none for 0.
std::optional<std::string> reference_ticker(std::string_view code) {
  const std::size_t first = code.find_first_not_of(" \xA0");
  if (first == std::string_view::npos) return std::nullopt;
  code = code.substr(first, code.find_last_not_of(" \xA0") - first + 1);
  if (reference_isin_shaped(code)) return std::string(code);
  for (const char c : code)
    if (is_ansi_letter(static_cast<unsigned char>(c))) return std::nullopt;
  const std::size_t separator = code.find_first_of(".,");
  const std::string_view number = code.substr(0, separator);
  if (separator != std::string_view::npos &&
      code.substr(separator + 1).find_first_not_of("0 \xA0") !=
          std::string_view::npos)
    return std::nullopt;
  const std::size_t first_digit = number.find_first_of("0123456789");
  for (std::size_t i = 0; i < number.size(); ++i) {
    const char c = number[i];
    const bool sign = (c == '+' || c == '-') && i < first_digit;
    if (!is_digit(c) && c != ' ' && c != '\xA0' && !sign) return std::nullopt;
  }
  // Past 32 bits, no ticker: the number would wrap.
  std::uint64_t magnitude = 0;
  for (const char c : number)
    if (is_digit(c) && magnitude <= (std::uint64_t{1} << 32))
      magnitude = magnitude * 10 + static_cast<std::uint64_t>(c - '0');
  if (magnitude > (number.starts_with('-') ? 2147483648u : 2147483647u))
    return std::nullopt;
  std::uint64_t value = 0;
  reference_fixed_point(number, 0, value);
  if (as_int32(value) == 0) return std::nullopt;
  return std::to_string(as_int32(value));
}

// The Gregorian calendar's rule, from 1900 to 2099.
bool reference_calendar_date(long year, long month, long day) {
  const bool leap = year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
  const long days[] = {31, leap ? 29 : 28, 31, 30, 31, 30, 31, 31, 30, 31, 30,
                       31};
  return year >= 1900 && year <= 2099 && month >= 1 && month <= 12 &&
         day >= 1 && day <= days[month - 1];
}

// True when `text` is exactly runs of `lengths` digits, one non-digit
// between each two; their values in `values`.
bool has_shape(std::string_view text, const std::array<std::size_t, 3>& lengths,
               std::array<long, 3>& values) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0) {
      if (at >= text.size() || is_digit(text[at])) return false;
      ++at;
    }
    if (at + lengths[i] > text.size()) return false;
    const std::string_view digits = text.substr(at, lengths[i]);
    if (!std::all_of(digits.begin(), digits.end(), is_digit)) return false;
    values[i] = std::stol(std::string(digits));
    at += lengths[i];
  }
  return at == text.size();
}

// A history date by its definition: each shape tried in turn.
std::optional<std::array<long, 3>> reference_history_date(
    std::string_view text) {
  std::array<long, 3> values{};
  for (const std::size_t a : {1u, 2u})
    for (const std::size_t b : {1u, 2u}) {
      if (has_shape(text, {a, b, 4}, values) &&
          reference_calendar_date(values[2], values[1], values[0]))
        return std::array<long, 3>{values[2], values[1], values[0]};
      // Two-digit years as POSIX strptime's %y reads them.
      if (has_shape(text, {a, b, 2}, values)) {
        const long year = values[2] + (values[2] <= 68 ? 2000 : 1900);
        if (reference_calendar_date(year, values[1], values[0]))
          return std::array<long, 3>{year, values[1], values[0]};
      }
      if (has_shape(text, {4, a, b}, values) &&
          reference_calendar_date(values[0], values[1], values[2]))
        return values;
    }
  return std::nullopt;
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

  if (is_valid_price(text) != reference_price(text)) std::abort();
  if (is_valid_volume(text) != reference_volume(text)) std::abort();

  // The same answer when sixteen bytes are read at a time, whatever follows.
  const std::string padded =
      std::string(text) +
      std::string(reinterpret_cast<const char*>(data),
                  std::min<std::size_t>(size, kPriceReadAhead)) +
      std::string(kPriceReadAhead, '.');
  const SlackText padded_text{std::string_view(padded).substr(0, size),
                              padded.data() + padded.size()};
  if (is_valid_price_read_ahead(padded_text) != is_valid_price(text))
    std::abort();
  if (is_valid_volume_read_ahead(padded_text) != is_valid_volume(text))
    std::abort();

  // The fields split sixty-four bytes at a time are the same, whatever
  // follows the line.
  const std::string line_padded =
      std::string(text) + std::string(kFieldReadAhead, ';');
  std::array<std::string_view, 8> plain;
  std::array<std::string_view, 8> fast;
  const SlackText line{std::string_view(line_padded).substr(0, size),
                       line_padded.data() + line_padded.size()};
  const SplitLine split = split_line_read_ahead(line, fast);
  if (split_fields(text, plain) != split.count) std::abort();
  for (std::size_t i = 0; i < plain.size(); ++i)
    if (plain[i] != fast[i] ||
        (!plain[i].empty() &&
         plain[i].data() - text.data() != fast[i].data() - line_padded.data()))
      std::abort();

  // The five values checked at once, as defined: one separator apart within
  // less than 64 bytes, digits and the prices' separators only, each check
  // passed.
  if (split_fields(text, plain) >= 5) {
    const auto digits_or_points = [](std::string_view field, bool points) {
      return std::all_of(field.begin(), field.end(), [points](char c) {
        return is_digit(c) || (points && is_decimal_separator(c));
      });
    };
    bool expected =
        plain[4].data() + plain[4].size() - plain[0].data() ==
            static_cast<std::ptrdiff_t>(plain[0].size() + plain[1].size() +
                                        plain[2].size() + plain[3].size() +
                                        plain[4].size() + 4) &&
        plain[4].data() + plain[4].size() - plain[0].data() < 64 &&
        digits_or_points(plain[4], false);
    for (std::size_t i = 0; i < 4; ++i)
      expected = expected && digits_or_points(plain[i], true) &&
                 reference_price(plain[i]);
    if (values_pass_read_ahead(
            std::span<const std::string_view, 4>(fast.data(), 4), fast[4],
            line) != expected)
      std::abort();
    // And from the separators the split found, when it tells them.
    const std::uint64_t separators = separators_from(
        split, static_cast<std::size_t>(fast[0].data() - line.text.data()));
    if (values_pass_read_ahead(
            std::span<const std::string_view, 4>(fast.data(), 4), fast[4], line,
            separators) != expected)
      std::abort();
  }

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
  // The same, sixteen bytes at a time, whatever follows.
  static_assert(kCodeReadAhead <= kPriceReadAhead &&
                kHistoryDateReadAhead <= kPriceReadAhead);
  const auto fast_ticker = ticker_from_code_read_ahead(padded_text, digits);
  if (fast_ticker.has_value() != ticker.has_value() ||
      (fast_ticker && *fast_ticker != *reference_ticker(text)))
    std::abort();

  QuoteDate history_date;
  const auto expected_date = reference_history_date(text);
  if (date_from_history_field(text, history_date) != expected_date.has_value())
    std::abort();
  QuoteDate fast_date;
  if (date_from_history_field_read_ahead(padded_text, fast_date) !=
          expected_date.has_value() ||
      (expected_date && (fast_date.year != (*expected_date)[0] ||
                         fast_date.month != (*expected_date)[1] ||
                         fast_date.day != (*expected_date)[2])))
    std::abort();
  if (expected_date && (history_date.year != (*expected_date)[0] ||
                        history_date.month != (*expected_date)[1] ||
                        history_date.day != (*expected_date)[2]))
    std::abort();
  // Eight digits: every window of the input is tried as a file's date.
  for (std::size_t i = 0; i + 8 <= size || i == 0; ++i) {
    const std::string_view eight = text.substr(i, 8);
    const bool all_digits =
        eight.size() == 8 && std::all_of(eight.begin(), eight.end(), is_digit);
    const auto number = [&](std::size_t at, std::size_t count) {
      return all_digits ? std::stol(std::string(eight.substr(at, count))) : 0L;
    };
    const long year = number(0, 4);
    const long month = number(4, 2);
    const long day = number(6, 2);
    const bool expected =
        all_digits && reference_calendar_date(year, month, day);
    QuoteDate digits_date{-1, -1, -1};
    if (date_from_digits(eight, digits_date) != expected) std::abort();
    if (expected && (digits_date.year != year || digits_date.month != month ||
                     digits_date.day != day))
      std::abort();
    if (!expected && digits_date.year != -1) std::abort();
  }
  return 0;
}
