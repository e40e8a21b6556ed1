#ifndef COTCONV_CONVERT_LINE_REPORT_H
#define COTCONV_CONVERT_LINE_REPORT_H

#include <cstdint>
#include <string_view>

#include "convert/output_buffer.h"

namespace cotconv {

// Whether a rejected line's message is followed by the hint.
enum class Hint { Without, With };

// Writes the message of a rejected line: its index, then `reason`, then the
// hint when asked. Rare: kept out of the loop over lines.
[[gnu::noinline]] void report_line(OutputBuffer& diagnostics,
                                   std::int64_t line_index,
                                   std::string_view reason, Hint hint);

}  // namespace cotconv

#endif
