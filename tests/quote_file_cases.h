/*
 * Feeds a string to convert_quote_file and collects its output and diagnostics in two other
 * strings. run_cases calls convert twice for each Case, and convert builds a new reader and new
 * buffers each time, so nothing carries over between runs.
 */
#ifndef COTCONV_TESTS_QUOTE_FILE_CASES_H
#define COTCONV_TESTS_QUOTE_FILE_CASES_H

// What the tests of convert_quote_file share: a conversion held in memory,
// and tables of cases run whole, then a byte at a time.

#include <gtest/gtest.h>

#include <string>

#include "convert/quote_file.h"
#include "memory_stream.h"

namespace cotconv::quote_file_cases {

inline constexpr const char* kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
inline constexpr const char* kHeaderNoPeriod =
    "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
    "\r\n";
#ifdef _WIN32
// The hint differs by platform, so expected diagnostics append this constant instead of spelling
// it out.
inline constexpr const char* kHint =
    "  lancez 'COTCONV ?' pour obtenir de l'aide.\n";
#else
inline constexpr const char* kHint =
    "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
#endif

struct Converted {
  FileOutcome outcome;
  std::string output;
  std::string diagnostics;
};

// The default date appears as 100611 in daily records. A small output_capacity makes writing fail;
// npos sets no practical limit.
inline Converted convert(MemorySource source, const ConversionOptions& options,
                         QuoteDate date = {2010, 6, 11},
                         std::size_t output_capacity = std::string::npos) {
  LineReader reader = make_line_reader();
  start_reading(reader, ByteSource{&source, read_memory});
  MemorySink output{"", output_capacity};
  MemorySink diagnostics;
  OutputBuffer out = make_output_buffer(4096);
  start_output(out, ByteSink{&output, write_memory});
  OutputBuffer err = make_output_buffer(4096);
  start_output(err, ByteSink{&diagnostics, write_memory});
  const FileOutcome outcome =
      convert_quote_file(reader, out, err, options, date);
  // Only err is flushed here. The tests compare the full output, so convert_quote_file has to
  // flush out itself before it returns.
  flush(err);
  return {outcome, output.data, diagnostics.data};
}

inline ConversionOptions daily() { return ConversionOptions{}; }
inline ConversionOptions history() {
  ConversionOptions options;
  options.history_layout = true;
  return options;
}

struct Case {
  const char* name;
  ConversionOptions options;
  std::string input;
  std::string records;  // after the header
  std::string diagnostics;
};

// Suits only inputs after which the run goes on, since it expects Continue. Tests of StopRun or of
// failures call convert themselves.
inline void run_cases(const Case* begin, const Case* end) {
  for (const Case* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    const std::string header =
        c->options.with_period ? kHeader : kHeaderNoPeriod;
    // Whole, then a byte at a time: block boundaries must not show.
    for (std::size_t chunk : {std::size_t{1} << 20, std::size_t{1}}) {
      // With one byte a read, the CR and LF of a line end arrive separately and must still count
      // as one end.
      SCOPED_TRACE(chunk);
      MemorySource source{c->input, chunk};
      const Converted result = convert(source, c->options);
      EXPECT_EQ(result.outcome, FileOutcome::Continue);
      EXPECT_EQ(result.output, header + c->records);
      EXPECT_EQ(result.diagnostics, c->diagnostics);
    }
  }
}

}  // namespace cotconv::quote_file_cases

#endif
