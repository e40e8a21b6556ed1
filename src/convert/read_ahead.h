#ifndef COTCONV_CONVERT_READ_AHEAD_H
#define COTCONV_CONVERT_READ_AHEAD_H

#include <cassert>
#include <cstddef>
#include <string_view>

namespace cotconv {

// Several functions read whole blocks of bytes past the end of the text they
// are given: the line-feed search, the field split, the price check, and the
// copies of the ticker and of the values. So that none of these reads needs
// a bounds check, the line reader keeps kReadAhead readable bytes after the
// data of its buffer; every function that reads ahead names how far in a
// constant of its own header, which asserts there that it is at most
// kReadAhead.
inline constexpr std::size_t kReadAhead = 64;

// A view that knows how far it may be read: the bytes from `text` up to
// `readable_end`, the end of the buffer that holds it, stay readable, so a
// function given one may read past the text without a bounds check.
struct SlackText {
  std::string_view text;
  const char* readable_end;
};

// A part of `whole`, a field of a line say, is as far readable as `whole`;
// it must lie within `whole`, or that end would bound nothing of it.
inline SlackText slack_part(SlackText whole, std::string_view part) {
  assert(part.data() >= whole.text.data() &&
         part.data() + part.size() <= whole.text.data() + whole.text.size());
  return {part, whole.readable_end};
}

// A function that reads up to `reads` bytes past the end of `slack.text`
// checks, in builds with assertions, that they lie before its readable end.
inline void check_read_ahead([[maybe_unused]] SlackText slack,
                             [[maybe_unused]] std::size_t reads) {
  assert(slack.readable_end >= slack.text.data() &&
         static_cast<std::size_t>(slack.readable_end - slack.text.data()) >=
             slack.text.size() + reads);
}

}  // namespace cotconv

#endif
