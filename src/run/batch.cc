#include "run/batch.h"

#include <algorithm>
#include <memory>
#include <new>
#include <string>

#include "convert/input_decoder.h"
#include "convert/quote_date.h"
#include "convert/quote_file.h"
#include "platform/platform.h"
#include "run/console.h"
#include "run/hints.h"
#include "run/names.h"
#include "run/no_match.h"
#include "run/output_file.h"
#include "run/own_log.h"
#include "run/texts.h"

namespace cotconv {

namespace {

// An opened input, what its opening told, and where its end is when known.
struct InputFile {
  FileHandle handle;
  InputStatus status;
  std::int64_t unread = -1;  // the bytes before a regular file's end, or -1
};

// Opens the input `path` into `input`, its identity asked when
// `identity_wanted`.
InputOpening open_input(const std::string& path, InputFile& input,
                        bool identity_wanted) {
  const InputOpening opening =
      open_input_file(path, input.handle, input.status, identity_wanted);
  input.unread = input.status.size;
  return opening;
}

// Knowing the size from the opening saves the last read, which would only
// find the end: one system call for every file of a batch of small files. A
// file that grows meanwhile is read to the end it then has.
std::ptrdiff_t read_from_file(void* context, char* buffer, std::size_t size) {
  auto& input = *static_cast<InputFile*>(context);
  if (input.unread == 0) return 0;
  const std::ptrdiff_t count = read_file(input.handle, buffer, size);
  if (count > 0 && input.unread > 0)
    input.unread = count <= input.unread ? input.unread - count : -1;
  return count;
}

struct EndWriteBehind {
  void operator()(WriteBehind* writer) const { end_write_behind(writer); }
};

// What lives from one entry to the next: the buffers, made once, and the
// outputs of the run.
struct Workspace {
  LineReader reader = make_line_reader();
  OutputBuffer output = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
  RunOutputs outputs;
  bool layout_from_first_line = false;  // files dropped, with no option
  // Asked once: the streams lead to the same files for the whole run.
  StreamFiles streams = standard_stream_files();
  ShortageTexts shortage;
  TypedArguments typed;  // for the hints; none for dropped files
  // The thread that writes large outputs, made when first needed.
  std::unique_ptr<WriteBehind, EndWriteBehind> writer;
};

enum class EntryResult {
  Converted,
  Skipped,  // left alone, with a message: the run goes on
  Passed,   // not one of the user's files: no message, no effect
  EndsRun,
};

// True when the first line of the opened input holds "RGA=", as a history
// file's does; reads that line only.
bool first_line_names_rga(InputFile& input, Workspace& work) {
  InputDecoder text = make_input_decoder(ByteSource{&input, read_from_file});
  start_reading(work.reader, as_byte_source(text));
  std::string_view first;
  return read_piece(work.reader, first) &&
         first.find("RGA=") != std::string_view::npos;
}

// A drop carries no option: a file whose first line holds "RGA=" is a
// history, any other a daily file. The file is then opened again, to be
// converted from its start. False after printing why it could not be.
bool take_layout_from_first_line(InputFile& input, const std::string& path,
                                 Workspace& work, ConversionOptions& options) {
  options.history_layout = first_line_names_rga(input, work);
  close_file(input.handle);
  if (open_input(path, input, false) == InputOpening::Opened) return true;
  print_file_error(opening_error(), path, last_system_error());
  return false;
}

// The output of an entry, and the console that must be written first.
struct EntryOutput {
  FileHandle* file;
  OutputBuffer* records;
  OutputBuffer* diagnostics;
  std::unique_ptr<WriteBehind, EndWriteBehind>* writer;
  ByteSink console;  // where the diagnostics go
  bool replaces;     // an existing file, once the output is complete
  bool console_written = false;
  // A block handed to the writer and not yet known written, and the bytes
  // of diagnostics that the lines before its end had made.
  bool behind = false;
  std::size_t messages_before = 0;
  // Once a block written behind has failed: its error, and where the
  // diagnostics gathered start to be of the lines after it, which the
  // conversion only read because it did not know yet. They are dropped, as
  // if it had stopped at the failed block, as it does when it writes in
  // place.
  int behind_error = 0;
  std::size_t messages_void_from = std::string::npos;
};

// Learns whether the block handed to the writer was written; a failure
// ends the conversion.
void settle_block_behind(EntryOutput& output) {
  if (!output.behind) return;
  output.behind = false;
  const int error = wait_written(output.writer->get());
  if (error == 0) return;
  output.behind_error = error;
  output.messages_void_from = output.messages_before;
  output.records->failed = true;
}

// The diagnostics go out once the block before them is known written.
bool write_entry_diagnostics(void* context, const char* data,
                             std::size_t size) {
  auto& output = *static_cast<EntryOutput*>(context);
  settle_block_behind(output);
  const std::size_t kept = std::min(size, output.messages_void_from);
  // The buffer starts again: what it gathers next is void too.
  if (output.messages_void_from != std::string::npos)
    output.messages_void_from = 0;
  return kept == 0 || output.console.write(output.console.context, data, kept);
}

// An interrupt must find the log up to the file being written: before the
// output's first bytes, its progress line and its diagnostics so far go out,
// together when both streams lead to one place.
void write_console_first(EntryOutput& output) {
  if (output.console_written) return;
  output.console_written = true;
  flush(*output.diagnostics);
  flush_out();
}

bool write_entry_output(void* context, const char* data, std::size_t size) {
  auto& output = *static_cast<EntryOutput*>(context);
  write_console_first(output);
  settle_block_behind(output);
  return output.behind_error == 0 && write_file(*output.file, data, size);
}

bool hand_entry_block_over(void* context, const char* data, std::size_t size) {
  auto& output = *static_cast<EntryOutput*>(context);
  write_console_first(output);
  settle_block_behind(output);
  if (output.behind_error != 0) return false;
  WriteBehind* writer = output.writer->get();
  const bool handed =
      write_behind(writer, *output.file, data, size, output.replaces);
  if (writer != output.writer->get()) output.writer->reset(writer);
  if (!handed) return false;
  output.behind = true;
  output.messages_before = output.diagnostics->used;
  return true;
}

// However the conversion ends, a memory shortage too: no block is still
// being written to the output, which may be closed; the diagnostics of the
// lines after a failed block are dropped, and the rest go to the console
// again.
struct EntryOutputEnd {
  EntryOutput& output;
  ~EntryOutputEnd() {
    settle_block_behind(output);
    OutputBuffer& diagnostics = *output.diagnostics;
    if (output.behind_error != 0)
      diagnostics.used = std::min(diagnostics.used, output.messages_void_from);
    diagnostics.sink = output.console;
  }
};

// Converts the opened input into the created output, closing neither; the
// error code of a failure in `error`.
FileOutcome convert_opened_files(InputFile& input, FileHandle& output,
                                 const ConversionOptions& options,
                                 QuoteDate date, bool replaces, Workspace& work,
                                 FileSummary& summary, int& error) {
  InputDecoder text = make_input_decoder(ByteSource{&input, read_from_file});
  start_reading(work.reader, as_byte_source(text));
  EntryOutput entry_output{
      &output,      &work.output,          &work.diagnostics,
      &work.writer, work.diagnostics.sink, replaces};
  const EntryOutputEnd end{entry_output};
  work.diagnostics.sink = ByteSink{&entry_output, write_entry_diagnostics};
  start_output(work.output, ByteSink{&entry_output, write_entry_output},
               hand_entry_block_over);
  FileOutcome outcome = convert_quote_file(
      work.reader, work.output, work.diagnostics, options, date, &summary);
  error = last_system_error();  // before any other call
  // A read failure leaves the last block handed over unwaited for. A
  // failed block came before whatever the conversion met after it.
  settle_block_behind(entry_output);
  if (entry_output.behind_error != 0) {
    outcome = FileOutcome::WriteFailed;
    error = entry_output.behind_error;
  }
  return outcome;
}

// Writes the output of an opened input where nothing shows it (an unnamed
// file, or a temporary name: see create_output), and gives it the output's
// name only once it is complete.
EntryResult write_output(InputFile& input, std::string_view entry,
                         const std::string& input_path,
                         std::string_view output_directory,
                         const std::string& output_name,
                         const ConversionOptions& options, QuoteDate date,
                         Workspace& work) {
  FileIdentity existing;
  const FileIdentity* replaced = &existing;
  switch (check_output_name(input.handle, input.status, input_path, output_name,
                            work.outputs, existing)) {
    case OutputNameCheck::Clash:
      return EntryResult::Skipped;
    case OutputNameCheck::Refused:
      return EntryResult::EndsRun;
    case OutputNameCheck::Free:
      replaced = nullptr;
      break;
    case OutputNameCheck::Replaces:
      break;
  }
  FileHandle output;
  if (!create_output(output_directory, output_name, replaced == nullptr,
                     work.outputs, output))
    return EntryResult::EndsRun;
  FileSummary summary;
  int error = 0;
  const FileOutcome outcome = convert_opened_files(
      input, output, options, date, replaced != nullptr, work, summary, error);
  flush(work.diagnostics);
  switch (outcome) {
    case FileOutcome::ReadFailed:
      fail_output(output, read_error(), input_path, error, work.outputs);
      return EntryResult::EndsRun;
    case FileOutcome::WriteFailed:
      fail_output(output, write_error(), output_name, error, work.outputs);
      return EntryResult::EndsRun;
    case FileOutcome::StopRun:  // its messages are out; the run ends
      discard_output(output, work.outputs);
      if (!summary.ticker_cut &&
          (summary.first_line_is_daily || date_from_file_name(entry, date)))
        print_daily_hint(work.typed);
      return EntryResult::EndsRun;
    case FileOutcome::NotQuotes:  // named at file level, without its lines
      discard_output(output, work.outputs);
      print_out({not_quotes_text(input_path, summary.kind)});
      if (summary.kind == FileKind::HistoryFile)
        print_history_hint(input_path, work.typed);
      return EntryResult::Skipped;
    case FileOutcome::Continue:
      break;
  }
  // Lines were there, and none could be converted: a header alone would
  // pass for the day's quotes.
  if (summary.data_lines > 0 && summary.records == 0) {
    discard_output(output, work.outputs);
    print_out({skip_text(input_path, Skip::NoValidLine)});
    return EntryResult::Skipped;
  }
  return put_output_in_place(output, output_name, replaced, work.outputs)
             ? EntryResult::Converted
             : EntryResult::EndsRun;
}

// Converts one entry of a mask whose directory part is `directory`; its
// output goes to `output_directory`, with the same ending.
EntryResult convert_entry(const ConversionOptions& given_options,
                          std::string_view directory,
                          std::string_view output_directory,
                          const std::string& entry, Workspace& work) {
  // The directory itself, its parent (which Windows enumerates) and the
  // files a run is writing are no quote files.
  if (entry == "." || entry == ".." || is_temporary_name(entry))
    return EntryResult::Passed;
  const std::string input_path = std::string(directory) + entry;
  // Written with the entry's first messages or before its output.
  print_out({progress_text(input_path)});
  InputFile input;
  switch (open_input(input_path, input, log_check_wanted(work.streams))) {
    case InputOpening::Directory:
      print_out({skip_text(input_path, Skip::Directory)});
      print_folder_hint(work.typed);
      return EntryResult::Skipped;
    case InputOpening::Failed:
      print_file_error(opening_error(), input_path, last_system_error());
      return EntryResult::EndsRun;
    case InputOpening::Opened:
      break;
  }
  if (is_own_log(work.streams, input.status, input_path)) {
    close_file(input.handle);
    return EntryResult::Skipped;
  }
  ConversionOptions options = given_options;
  if (work.layout_from_first_line &&
      !take_layout_from_first_line(input, input_path, work, options))
    return EntryResult::EndsRun;
  QuoteDate date;
  if (!options.history_layout && !date_from_file_name(entry, date)) {
    print_out({skip_text(input_path, Skip::NoDate)});
    // A history file is named after its index, not a day; a dropped file's
    // first line has been read already, and held no "RGA=".
    if (!work.layout_from_first_line && first_line_names_rga(input, work))
      print_history_hint(input_path, work.typed);
    close_file(input.handle);
    return EntryResult::Skipped;
  }
  const EntryResult result =
      write_output(input, entry, input_path, output_directory,
                   std::string(output_directory) + output_name_for(entry),
                   options, date, work);
  // Nothing is lost when closing a file that was only read fails.
  close_file(input.handle);
  return result;
}

// What a run keeps from one mask to the next.
struct Batch {
  Workspace work;
  std::int64_t converted = 0;
  bool skipped = false;
};

enum class MaskEnd { Visited, NoMatch, EndsRun };

// Converts every entry of `mask`; the outputs go to the current directory,
// or beside their inputs when `outputs_beside_inputs`.
MaskEnd convert_mask(std::string_view mask, const ConversionOptions& options,
                     bool outputs_beside_inputs, Batch& batch) {
  std::string entry;
  EnumerationStart start;
  Enumeration* enumeration = first_entry(std::string(mask), entry, start);
  const std::string_view directory = directory_part(mask);
  if (enumeration == nullptr) {
    report_no_match(mask, directory, start);
    return MaskEnd::NoMatch;
  }
  bool visited = false;  // an entry other than . and .. was met
  const std::string_view output_directory =
      outputs_beside_inputs ? directory : std::string_view();
  do {
    end_if_interrupted();
    EntryResult result = EntryResult::EndsRun;
    try {
      result = convert_entry(options, directory, output_directory, entry,
                             batch.work);
    } catch (const std::bad_alloc&) {  // ends the run as a failed write does
      flush(batch.work.diagnostics);
      end_short_of_memory(batch.work.outputs, batch.work.shortage,
                          output_directory, entry);
    }
    flush_out();  // the log is up to date after every entry
    visited = visited || result != EntryResult::Passed;
    switch (result) {
      case EntryResult::EndsRun:
        close_enumeration(enumeration);
        return MaskEnd::EndsRun;
      case EntryResult::Converted:
        ++batch.converted;
        break;
      case EntryResult::Skipped:
        batch.skipped = true;
        break;
      case EntryResult::Passed:
        break;
    }
  } while (next_entry(enumeration, entry));
  close_enumeration(enumeration);
  if (!visited) {  // only the directory itself and its parent matched
    report_no_match(mask, directory, EnumerationStart::NoMatch);
    return MaskEnd::NoMatch;
  }
  return MaskEnd::Visited;
}

BatchEnd end_batch(const Batch& batch) {
  end_if_interrupted();
  print_out({count_text(batch.converted)});
  return batch.skipped ? BatchEnd::SomeSkipped : BatchEnd::AllConverted;
}

}  // namespace

BatchEnd run_batch(const RunOptions& options) {
  Batch batch;
  batch.work.typed = options.typed;
  start_output(batch.work.diagnostics, diagnostics_sink());
  switch (convert_mask(options.file_mask, options, false, batch)) {
    case MaskEnd::NoMatch:
      return BatchEnd::NoMatch;
    case MaskEnd::EndsRun:
      return BatchEnd::Failed;
    case MaskEnd::Visited:
      break;
  }
  return end_batch(batch);
}

BatchEnd run_dropped_files(const ConversionOptions& options, int count,
                           const char* const* files) {
  Batch batch;
  start_output(batch.work.diagnostics, diagnostics_sink());
  batch.work.layout_from_first_line = true;
  for (int i = 0; i < count; ++i) {
    switch (convert_mask(files[i], options, true, batch)) {
      case MaskEnd::NoMatch:  // gone since it was dropped
        batch.skipped = true;
        break;
      case MaskEnd::EndsRun:
        return BatchEnd::Failed;
      case MaskEnd::Visited:
        break;
    }
  }
  return end_batch(batch);
}

}  // namespace cotconv
