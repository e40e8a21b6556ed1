#include <array>

#include "platform/platform.h"

namespace {

constexpr unsigned char kLetter = 1;
constexpr unsigned char kDigit = 2;

constexpr std::array<unsigned char, 256> make_cp1252_classes() {
  std::array<unsigned char, 256> classes{};
  for (int c = 'A'; c <= 'Z'; ++c) classes[c] = kLetter;
  for (int c = 'a'; c <= 'z'; ++c) classes[c] = kLetter;
  for (int c = '0'; c <= '9'; ++c) classes[c] = kDigit;
  // Š Œ Ž š œ ž Ÿ, the ordinal indicators, micro, and the Latin-1 letters
  // without × and ÷.
  for (int c :
       {0x83, 0x88, 0x8A, 0x8C, 0x8E, 0x9A, 0x9C, 0x9E, 0x9F, 0xAA, 0xB5, 0xBA})
    classes[c] = kLetter;
  for (int c = 0xC0; c <= 0xFF; ++c)
    if (c != 0xD7 && c != 0xF7) classes[c] = kLetter;
  // Superscript two, three and one count as digits.
  for (int c : {0xB2, 0xB3, 0xB9}) classes[c] = kDigit;
  return classes;
}

constexpr std::array<unsigned char, 256> kCp1252Classes = make_cp1252_classes();

}  // namespace

bool is_cp1252_letter(unsigned char c) { return kCp1252Classes[c] == kLetter; }

bool is_cp1252_letter_or_digit(unsigned char c) {
  return kCp1252Classes[c] != 0;
}
