#include <array>
#include <cstddef>

#include "platform/platform.h"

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
