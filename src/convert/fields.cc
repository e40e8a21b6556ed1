/*
 * Splits a line by walking one pointer past each run of separators, then past a field; counting is
 * the same walk with an empty span.
 */
#include "convert/fields.h"

namespace cotconv {

int split_fields(std::string_view line, std::span<std::string_view> fields) {
  int count = 0;
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    while (at != end && fields_detail::is_separator(*at)) ++at;
    // Trailing separators end here without an empty field: ";4.1;;" counts 1.
    if (at == end) return count;
    const char* const start = at;
    while (at != end && !fields_detail::is_separator(*at)) ++at;
    if (static_cast<std::size_t>(count) < fields.size())
      fields[static_cast<std::size_t>(count)] =
          std::string_view(start, static_cast<std::size_t>(at - start));
    ++count;
  }
}

int count_fields(std::string_view line) { return split_fields(line, {}); }

}  // namespace cotconv
