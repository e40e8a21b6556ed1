#ifndef COTCONV_CONVERT_QUOTE_FILE_H
#define COTCONV_CONVERT_QUOTE_FILE_H

#include <cstdint>

#include "convert/conversion_options.h"
#include "convert/file_kind.h"
#include "convert/line_reader.h"
#include "convert/output_buffer.h"
#include "convert/quote_date.h"

namespace cotconv {

enum class FileOutcome {
  Continue,     // the whole input was converted
  StopRun,      // a history file without its "RGA=" line, with an empty
                // ticker there or one cut short: the run ends
  ReadFailed,   // the input could not be read to its end
  WriteFailed,  // the output could not be written
  NotQuotes,    // the input is no quotation file of the layout asked for
                // (FileSummary::kind says what it is): nothing was written
                // nor reported, and the run goes on
};

// What a conversion found: whether the file gave nothing, and which layout
// it likely has, so that the run can say so.
struct FileSummary {
  std::int64_t data_lines = 0;  // the lines after a history file's RGA= line
  std::int64_t records = 0;     // the records written
  FileKind kind = FileKind::QuoteText;  // what the input is
  bool first_line_is_daily = false;     // history layout without "RGA=": line
                                        // 0 has the daily layout's 7 fields
  bool ticker_cut = false;  // history layout: the ticker after "RGA=" was
                            // cut by the line's length or a NUL byte
};

// Converts the lines that `lines` reads into the PRN quote format in
// `output`: the header, then a record for every accepted line, flushed
// before it returns; each rejected line gets its message in `diagnostics`.
// `date` is used in the daily layout only. Stores what it found in `summary`
// when given. Closes nothing.
FileOutcome convert_quote_file(LineReader& lines, OutputBuffer& output,
                               OutputBuffer& diagnostics,
                               const ConversionOptions& options, QuoteDate date,
                               FileSummary* summary = nullptr);

}  // namespace cotconv

#endif
