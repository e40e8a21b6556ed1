#include "convert/code_check.h"

#include <charconv>
#include <cstdint>

#include "convert/price_check.h"
#include "platform/platform.h"

bool is_isin_shaped(std::string_view code) {
  if (code.size() != 12) return false;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const auto c = static_cast<unsigned char>(code[i]);
    if (!(i < 2 ? is_ansi_letter(c) : is_ansi_letter_or_digit(c))) return false;
  }
  return true;
}

std::optional<std::string_view> ticker_from_code(std::string_view code,
                                                 TickerDigits& digits) {
  if (is_isin_shaped(code)) return code;
  std::int32_t value = 0;
  parse_fixed_point(code, value, 0);  // its value counts whatever it returns
  if (value == 0) return std::nullopt;
  const auto end =
      std::to_chars(digits.data(), digits.data() + digits.size(), value).ptr;
  return std::string_view(digits.data(),
                          static_cast<std::size_t>(end - digits.data()));
}
