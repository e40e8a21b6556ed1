#ifndef COTCONV_TESTS_SLACK_TEXT_FOR_TESTS_H
#define COTCONV_TESTS_SLACK_TEXT_FOR_TESTS_H

#include <string>
#include <string_view>

#include "convert/read_ahead.h"

namespace cotconv {

// A text as the line reader's buffer holds it: followed by `slack` bytes that
// the read-ahead checks may read and must count for nothing. Fill the slack
// with bytes that would change the answer if they counted.
struct PaddedText {
  std::string bytes;  // the text, then the slack
  std::size_t size;   // the text's

  std::string_view text() const { return {bytes.data(), size}; }
  SlackText slack_text() const { return {text(), bytes.data() + bytes.size()}; }
};

inline PaddedText padded_text(std::string_view text, std::string_view slack) {
  return {std::string(text) + std::string(slack), text.size()};
}

inline PaddedText padded_text(std::string_view text, std::size_t slack,
                              char filler) {
  return padded_text(text, std::string(slack, filler));
}

}  // namespace cotconv

#endif
