#ifndef COTCONV_CONVERT_QUOTE_FILE_H
#define COTCONV_CONVERT_QUOTE_FILE_H

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>
#include <vector>

#include "convert/byte_stream.h"

// The parsed command line.
struct RunOptions {
  std::string_view file_mask;
  bool history_layout = false;  // option i
  bool with_period = true;      // option p turns it off
  bool x_prefix = false;        // option x
};

// A quotation date as its text gave it; no range is checked.
struct QuoteDate {
  std::int32_t year = 0;
  std::int32_t month = 0;
  std::int32_t day = 0;
};

enum class FileOutcome {
  Continue,     // the whole input was converted
  StopRun,      // a history file without its "RGA=" line: the run ends
  ReadFailed,   // the input could not be read to its end
  WriteFailed,  // the output could not be written
};

// Longest line piece the reader hands out: a longer physical line comes as
// several pieces, each converted and counted as a line of its own.
inline constexpr std::size_t kMaxPieceLength = 499;

// Reads an input as a text stream: a UTF-8 byte-order mark as its first bytes
// is skipped, CR LF reads as LF, a lone CR stays, the first 0x1A ends the
// input. Holds one block buffer; no allocation per line.
inline constexpr std::size_t kNoNul = SIZE_MAX;

struct LineReader {
  ByteSource source;
  std::vector<char> buffer;
  std::size_t begin = 0;  // first byte not yet handed out
  std::size_t end = 0;    // end of the translated bytes
  bool at_start = true;   // nothing read yet: a byte-order mark may follow
  bool at_end = false;    // the source is exhausted or a 0x1A was met
  bool failed = false;    // the source reported a read error
  // Where the first NUL byte of [begin, end) lies, kNoNul when none: lines
  // end at a NUL, which is too rare to look for in every line.
  std::size_t first_nul = kNoNul;
  bool piece_has_nul = false;  // the last piece handed out holds a NUL
};

// A reader with a block buffer of `block_size` bytes, reusable from one input
// to the next.
LineReader make_line_reader(std::size_t block_size = 65536);

// Makes the reader read `source` from its start.
void start_reading(LineReader& reader, ByteSource source);

// Stores the next piece of at most kMaxPieceLength characters, through its
// line feed when that fits, and returns true; false at the end of the input
// or on a read error (`failed` then tells which). A piece that ends with
// CR LF keeps its CR, which counts for nothing: trim_line_end removes it. The
// piece stays valid until the next call.
bool read_piece(LineReader& reader, std::string_view& piece);

// Output bytes gathered into one block and handed to the sink in large
// writes; the first failed write is remembered and later ones skipped.
struct OutputBuffer {
  ByteSink sink;
  std::vector<char> data;
  std::size_t used = 0;
  bool failed = false;
};

// A buffer of `capacity` bytes, reusable from one output to the next.
OutputBuffer make_output_buffer(std::size_t capacity = 262144);

// Makes the buffer, emptied, write to `sink`.
void start_output(OutputBuffer& out, ByteSink sink);

// Appends `text`, flushing first when the block is full.
void append(OutputBuffer& out, std::string_view text);

// Hands what is gathered to the sink. False when this or any earlier write
// failed.
bool flush(OutputBuffer& out);

// Removes trailing CR, LF, space, tab and ';' characters.
void trim_line_end(std::string_view& line);

// Splits `line` into fields separated by runs of tab and ';' (leading ones
// skipped, so no field is empty); stores the first fields.size() of them and
// returns how many there are in all.
int split_fields(std::string_view line, std::span<std::string_view> fields);

// split_fields, sixty-four bytes at a time, for a line followed by at least
// kFieldReadAhead readable bytes (the line reader keeps them after its data).
inline constexpr std::size_t kFieldReadAhead = 64;
int split_fields_read_ahead(std::string_view line,
                            std::span<std::string_view> fields);

// The number of fields of `line`.
int count_fields(std::string_view line);

// Converts the input of `in_file` into the PRN quote format in `out_file`:
// the header, then a record for every accepted line, flushed before it
// returns; each rejected line gets its message in `diagnostics`. `date` is
// used in the daily layout only. Closes nothing.
FileOutcome convert_quote_file(LineReader& in_file, OutputBuffer& out_file,
                               OutputBuffer& diagnostics,
                               const RunOptions& options, QuoteDate date);

#endif
