#include "convert/code_check.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>

#include "convert/price_check.h"
#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/usual_line.h"
#include "convert/value_rules.h"
#include "text/ansi_letters.h"

namespace cotconv {

namespace {

constexpr auto kFirstDigit = static_cast<unsigned char>(rules::kFirstDigit);
constexpr auto kLastDigit =
    static_cast<unsigned char>(rules::kFirstDigit + rules::kDigitCount - 1);

constexpr std::uint64_t kHighBits = 0x8080808080808080ULL;

std::uint64_t bytes_of(unsigned char c) { return 0x0101010101010101ULL * c; }

// The high bit of every byte of `word` from `low` to `high`, for a word of
// ASCII bytes (no byte carries into the next).
std::uint64_t bytes_between(std::uint64_t word, unsigned char low,
                            unsigned char high) {
  const std::uint64_t from_low = word + bytes_of(0x80 - low);
  const std::uint64_t past_high = word + bytes_of(0x7F - high);
  return from_low & ~past_high & kHighBits;
}

// The high bit of every ASCII letter byte of an ASCII `word`.
std::uint64_t ascii_letters(std::uint64_t word) {
  return bytes_between(word | bytes_of(0x20), 'a', 'z');
}

// An ISIN of ASCII letters and digits only, the common case, checked eight
// bytes at a time without the code page's classification (a call per
// character on Windows).
bool is_ascii_isin(std::string_view code) {
  std::uint64_t head;
  std::uint64_t tail;
  std::memcpy(&head, code.data(), 8);
  std::memcpy(&tail, code.data() + 4, 8);
  if (((head | tail) & kHighBits) != 0) return false;
  const std::uint64_t head_alnum =
      ascii_letters(head) | bytes_between(head, kFirstDigit, kLastDigit);
  const std::uint64_t tail_alnum =
      ascii_letters(tail) | bytes_between(tail, kFirstDigit, kLastDigit);
  // Bytes are loaded in memory order only on a little-endian machine.
  return std::endian::native == std::endian::little &&
         (head_alnum & tail_alnum) == kHighBits &&
         (ascii_letters(head) & 0x8080) == 0x8080;
}

// A code with a letter that is not an ISIN ("FR 0000120271") is no Sicovam
// number either: its digits alone would name another security. ASCII bytes
// are checked without a branch each; the code page is asked only about the
// others, rare in a code.
bool holds_letter(std::string_view code) {
  bool ascii_letter = false;
  bool other_byte = false;
  for (const char c : code) {
    const auto byte = static_cast<unsigned char>(c);
    ascii_letter |= static_cast<unsigned char>((byte | 0x20) - 'a') < 26;
    other_byte |= byte >= 0x80;
  }
  if (ascii_letter) return true;
  if (other_byte)
    for (const char c : code)
      if (is_ansi_letter(static_cast<unsigned char>(c))) return true;
  return false;
}

// The part of a code that is no ISIN and holds no letter that gives its
// number: signs before its digits, spaces among them, then the zero
// decimals of a spreadsheet that kept the code as a number ("12005,00").
// False for any other character: read past, it would leave the digits of
// another security ("12005,5", "12/05").
bool number_part(std::string_view code, std::string_view& number) {
  std::size_t separator = std::string_view::npos;
  bool digit = false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const char c = code[i];
    if (separator != std::string_view::npos) {
      if (c != rules::kFirstDigit && !rules::is_grouping_space(c)) return false;
    } else if (rules::is_digit(c)) {
      digit = true;
    } else if (rules::is_decimal_separator(c)) {
      separator = i;
    } else if (!rules::is_grouping_space(c) && !(rules::is_sign(c) && !digit)) {
      return false;
    }
  }
  number = code.substr(0, separator);
  return true;
}

// A number past 32 bits would wrap around into another security's code
// (4294979301 into 12005).
bool fits_a_ticker(std::string_view number) {
  const bool negative = !number.empty() && number.front() == '-';
  const std::uint64_t limit = negative ? 2147483648u : 2147483647u;
  std::uint64_t value = 0;
  for (const char c : number) {
    if (!rules::is_digit(c)) continue;
    value = value * 10 + static_cast<std::uint64_t>(c - rules::kFirstDigit);
    if (value > limit) return false;
  }
  return true;
}

}  // namespace

bool is_isin_shaped(std::string_view code) {
  if (code.size() != rules::kIsinSize) return false;
  if (is_ascii_isin(code)) return true;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (!(i < rules::kIsinLetters ? is_ansi_letter(c)
                                  : is_ansi_letter_or_digit(c)))
      return false;
  }
  return true;
}

std::optional<std::string_view> ticker_from_code(std::string_view code,
                                                 TickerDigits& digits) {
  // An ISIN of ASCII letters and digits, the common case, checked before
  // any trim: it has no space at its ends.
  if (code.size() == rules::kIsinSize && is_ascii_isin(code)) return code;
  // A Sicovam code of digits alone, the common case, too few to wrap: its
  // number is its text without the leading zeros.
  if (code.size() <= rules::kShortSicovamDigits) {
    bool all_digits = true;
    for (const char c : code) all_digits &= rules::is_digit(c);
    if (all_digits) {
      const std::string_view ticker = short_sicovam_ticker(code);
      if (ticker.empty()) return std::nullopt;
      return ticker;
    }
  }
  // A spreadsheet pads a code with spaces; "FR0000120271 " read as a number
  // would be another security's.
  code = rules::without_padding_spaces(code);
  if (is_isin_shaped(code)) return code;
  std::string_view number;
  if (holds_letter(code) || !number_part(code, number) ||
      !fits_a_ticker(number))
    return std::nullopt;
  std::int32_t value = 0;
  parse_fixed_point(number, value, 0);
  if (value == 0) return std::nullopt;
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return std::string_view(digits.data(),
                          static_cast<std::size_t>(end - digits.data()));
}

template <typename K>
std::optional<std::string_view> ticker_from_code_read_ahead(
    SlackText code, TickerDigits& digits) {
  const std::string_view text = code.text;
  if (text.size() == rules::kIsinSize) {
    check_read_ahead(code, kCodeReadAhead - text.size());
    if (is_usual_isin(K::ascii_letter_bits(text.data()),
                      K::digit_bits(text.data())))
      return text;
  }
  return ticker_from_code(text, digits);
}

template std::optional<std::string_view>
ticker_from_code_read_ahead<simd::Plain>(SlackText, TickerDigits&);
#ifdef COTCONV_SSE2
template std::optional<std::string_view>
ticker_from_code_read_ahead<simd::Sse2>(SlackText, TickerDigits&);
template std::optional<std::string_view>
ticker_from_code_read_ahead<simd::Avx2>(SlackText, TickerDigits&);
#endif

}  // namespace cotconv
