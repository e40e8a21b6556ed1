#include "text/code_page.h"

#include <array>
#include <cstddef>

namespace cotconv {

namespace {

constexpr unsigned char kLetter = 1;
constexpr unsigned char kDigit = 2;

constexpr std::array<unsigned char, 256> make_cp1252_classes() {
  std::array<unsigned char, 256> classes{};
  for (std::size_t c = 'A'; c <= 'Z'; ++c) classes[c] = kLetter;
  for (std::size_t c = 'a'; c <= 'z'; ++c) classes[c] = kLetter;
  for (std::size_t c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  // ƒ ˆ Š Œ Ž š œ ž Ÿ, the ordinal indicators, micro, and the Latin-1
  // letters without × and ÷.
  for (std::size_t c : {0x83u, 0x88u, 0x8Au, 0x8Cu, 0x8Eu, 0x9Au, 0x9Cu, 0x9Eu,
                        0x9Fu, 0xAAu, 0xB5u, 0xBAu})
    classes[c] = kLetter;
  for (std::size_t c = 0xC0; c <= 0xFF; ++c)
    if (c != 0xD7 && c != 0xF7) classes[c] = kLetter;
  // Superscript two, three and one count as digits.
  for (std::size_t c : {0xB2u, 0xB3u, 0xB9u}) classes[c] = kDigit;
  return classes;
}

constexpr std::array<unsigned char, 256> kCp1252Classes = make_cp1252_classes();

}  // namespace

bool is_cp1252_letter(unsigned char c) { return kCp1252Classes[c] == kLetter; }

bool is_cp1252_letter_or_digit(unsigned char c) {
  return kCp1252Classes[c] != 0;
}

unsigned char cp1252_from_utf16(std::uint16_t unit) {
  // Code page 1252 is ISO 8859-1 but for 0x80 to 0x9F, where it holds
  // typographic characters instead of control codes (and five holes).
  if (unit < 0x80 || (unit >= 0xA0 && unit <= 0xFF))
    return static_cast<unsigned char>(unit);
  switch (unit) {
    case 0x20AC:
      return 0x80;  // euro sign
    case 0x201A:
      return 0x82;
    case 0x0192:
      return 0x83;
    case 0x201E:
      return 0x84;
    case 0x2026:
      return 0x85;
    case 0x2020:
      return 0x86;
    case 0x2021:
      return 0x87;
    case 0x02C6:
      return 0x88;
    case 0x2030:
      return 0x89;
    case 0x0160:
      return 0x8A;
    case 0x2039:
      return 0x8B;
    case 0x0152:
      return 0x8C;
    case 0x017D:
      return 0x8E;
    case 0x2018:
      return 0x91;
    case 0x2019:
      return 0x92;
    case 0x201C:
      return 0x93;
    case 0x201D:
      return 0x94;
    case 0x2022:
      return 0x95;
    case 0x2013:
      return 0x96;
    case 0x2014:
      return 0x97;
    case 0x02DC:
      return 0x98;
    case 0x2122:
      return 0x99;
    case 0x0161:
      return 0x9A;
    case 0x203A:
      return 0x9B;
    case 0x0153:
      return 0x9C;
    case 0x017E:
      return 0x9E;
    case 0x0178:
      return 0x9F;
    // The narrow no-break space that French thousands take, and the thin
    // and figure spaces: the code page's no-break space, which a price
    // leaves out as it does a space.
    case 0x202F:
    case 0x2009:
    case 0x2007:
      return 0xA0;
    default:
      return '?';
  }
}

}  // namespace cotconv
