#ifndef COTCONV_CONVERT_HISTORY_FIRST_LINE_H
#define COTCONV_CONVERT_HISTORY_FIRST_LINE_H

#include <cstdint>
#include <string_view>

#include "convert/line_reader.h"
#include "convert/output_buffer.h"
#include "convert/quote_file.h"

namespace cotconv {

// The fields of a daily line.
inline constexpr std::size_t kDailyFields = 7;

// The history layout's first line, and what its ticker leaves the file.
struct FirstLine {
  std::string_view ticker;  // empty when the run must stop
  bool stop_run = false;
  bool after_cut = false;  // the last piece read was cut
  std::int64_t next_index = 1;
};

// Reads the history layout's first line; reports a missing or cut ticker,
// and the pieces of a longer line read past it. The ticker stays valid
// until the next read.
FirstLine read_first_line(LineReader& lines, OutputBuffer& diagnostics,
                          FileSummary& found);

}  // namespace cotconv

#endif
