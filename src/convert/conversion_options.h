#ifndef COTCONV_CONVERT_CONVERSION_OPTIONS_H
#define COTCONV_CONVERT_CONVERSION_OPTIONS_H

#include <string_view>

namespace cotconv {

// Which path takes the usual lines: the fast checks and copies that read
// blocks of bytes, or the careful path alone, which looks at each field a
// character at a time and is the reference the tests hold the fast one to.
enum class HotPath { Careful, Fast };

// The path a test asks for by its name, "careful" or "fast", as the
// environment's COTCONV_HOT_PATH gives it; the fast path for no name or any
// other. Users never set it: the fast path is the program's own.
inline HotPath hot_path_named(const char* name) {
  return name != nullptr && std::string_view(name) == "careful"
             ? HotPath::Careful
             : HotPath::Fast;
}

// What the conversion needs of the command line.
struct ConversionOptions {
  bool history_layout = false;  // option i
  bool with_period = true;      // option p turns it off
  bool x_prefix = false;        // option x
  HotPath hot_path = HotPath::Fast;
};

}  // namespace cotconv

#endif
