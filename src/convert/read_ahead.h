#ifndef COTCONV_CONVERT_READ_AHEAD_H
#define COTCONV_CONVERT_READ_AHEAD_H

#include <cassert>
#include <cstddef>
#include <string_view>

// A function that reads up to `reads` bytes past the end of `text` (the
// rule is stated with kReadAhead in line_reader.h) checks, in builds with
// assertions, that they lie before `readable_end`, the end of the buffer that
// holds the text.
inline void check_read_ahead([[maybe_unused]] std::string_view text,
                             [[maybe_unused]] std::size_t reads,
                             [[maybe_unused]] const char* readable_end) {
  assert(readable_end >= text.data() &&
         static_cast<std::size_t>(readable_end - text.data()) >=
             text.size() + reads);
}

#endif
