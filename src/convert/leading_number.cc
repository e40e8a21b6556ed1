/*
 * Lenient reading of text: a missing number gives 0 and a piece past the end is empty, so callers
 * that must tell "0" from no number check the digits themselves.
 */
#include "convert/leading_number.h"

namespace {

bool is_white_space(char c) {
  return c == ' ' || c == '\t' || c == '\n' || c == '\v' || c == '\f' ||
         c == '\r';
}

}  // namespace

std::int32_t leading_number(std::string_view text) {
  std::size_t i = 0;
  while (i < text.size() && is_white_space(text[i])) ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
    negative = text[i] == '-';
    ++i;
  }
  // Unsigned arithmetic gives the documented wrap-around without undefined
  // behaviour.
  std::uint32_t value = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    value = value * 10u + static_cast<std::uint32_t>(text[i] - '0');
  // "-5" becomes 4294967291 here, which the cast turns into -5.
  if (negative) value = 0u - value;
  return static_cast<std::int32_t>(value);
}

std::string_view text_piece(std::string_view text, std::size_t begin,
                            std::size_t count) {
  // substr throws when `begin` is past the end; it shortens a `count` that is too long.
  if (begin >= text.size()) return {};
  return text.substr(begin, count);
}
