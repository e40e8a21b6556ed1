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

// A function that reads up to `reads` bytes past the end of `text` checks, in
// builds with assertions, that they lie before `readable_end`, the end of the
// buffer that holds the text.
inline void check_read_ahead([[maybe_unused]] std::string_view text,
                             [[maybe_unused]] std::size_t reads,
                             [[maybe_unused]] const char* readable_end) {
  assert(readable_end >= text.data() &&
         static_cast<std::size_t>(readable_end - text.data()) >=
             text.size() + reads);
}

}  // namespace cotconv

#endif
