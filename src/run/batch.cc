#include "run/batch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "convert/input_decoder.h"
#include "convert/quote_date.h"
#include "convert/quote_file.h"
#include "platform/platform.h"
#include "run/console.h"
#include "run/names.h"
#include "run/no_match.h"
#include "run/texts.h"

namespace cotconv {

namespace {

// An opened input, and where its end is when known.
struct InputFile {
  FileHandle handle;
  std::int64_t unread;  // the bytes before a regular file's end, or -1
};

// The size asked at the opening saves the read that would only find the
// end: a call a file in a batch of small files. A file that grows meanwhile
// is read to the end it then has.
std::ptrdiff_t read_from_file(void* context, char* buffer, std::size_t size) {
  auto& input = *static_cast<InputFile*>(context);
  if (input.unread == 0) return 0;
  const std::ptrdiff_t count = read_file(input.handle, buffer, size);
  if (count > 0 && input.unread > 0)
    input.unread = count <= input.unread ? input.unread - count : -1;
  return count;
}

// An output this run has put in place.
struct WrittenOutput {
  std::string name;
  FileIdentity identity;
};

// What lives from one entry to the next: the buffers, made once, and the
// outputs this run has written, which no later entry may replace.
struct Workspace {
  LineReader reader = make_line_reader();
  OutputBuffer output = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
  std::vector<WrittenOutput> written;
  std::string temporary;  // the name of the output being written
};

enum class EntryResult {
  Converted,
  Skipped,  // left alone, with a message: the run goes on
  Passed,   // not one of the user's files: no message, no effect
  EndsRun,
};

// A failed output must not pass for a converted file, nor stay behind; when
// it cannot be removed, the user has to know its name.
void discard_temporary(const std::string& temporary) {
  if (!remove_file(temporary)) print_out({leftover_text(temporary)});
  keep_output_on_interrupt();
}

// A file error names its file and, on the next line, its cause.
void print_file_error(FileErrorText text, std::string_view name, int error) {
  print_out(
      {text.before, name, text.after, cause_line(system_error_cause(error))});
}

// A file system gives a removed file's number to a new one: an output of
// this run that another run has replaced since may lend its identity to
// that run's next file. The name it was written under tells whether it is
// still there.
bool was_written_by_this_run(const FileIdentity& output,
                             const Workspace& work) {
  return std::any_of(work.written.begin(), work.written.end(),
                     [&](const WrittenOutput& written) {
                       FileIdentity now;
                       return written.identity == output &&
                              existing_file_identity(written.name, now) ==
                                  IdentityQuery::Known &&
                              now == output;
                     });
}

void report_input_clash(const std::string& input_path) {
  print_out({skip_text(input_path, Skip::OutputIsInput)});
}

// A name the output cannot take ends the run, as a failed creation does.
EntryResult refuse_output_name(const std::string& output_name,
                               std::string_view cause) {
  const FileErrorText text = creation_error();
  print_out({text.before, output_name, text.after, cause_line(cause)});
  return EntryResult::EndsRun;
}

// Replacing the output must destroy neither the input nor the output of an
// earlier entry; a file whose identity cannot be known is taken for the
// input. Reports a clash (Skipped) or a name the output cannot take
// (EndsRun); Converted when the output may be written.
EntryResult check_output_name(FileHandle input, const std::string& output_name,
                              const std::string& input_path,
                              const Workspace& work) {
  FileIdentity output;
  switch (existing_file_identity(output_name, output)) {
    case IdentityQuery::NoFile:
      return EntryResult::Converted;
    case IdentityQuery::Directory:
      return refuse_output_name(output_name, directory_name_cause());
    case IdentityQuery::Device:
      return refuse_output_name(output_name, device_name_cause());
    case IdentityQuery::Unknown:
      report_input_clash(input_path);
      return EntryResult::Skipped;
    case IdentityQuery::Known:
      break;
  }
  FileIdentity identity;
  if (!open_file_identity(input, identity) || identity == output) {
    report_input_clash(input_path);
    return EntryResult::Skipped;
  }
  if (was_written_by_this_run(output, work)) {
    print_out({output_written_text(input_path, output_name)});
    return EntryResult::Skipped;
  }
  return EntryResult::Converted;
}

// True when the first line of the opened input holds "RGA=", as a history
// file's does; reads that line only.
bool first_line_names_rga(InputFile& input, Workspace& work) {
  InputDecoder text = make_input_decoder(ByteSource{&input, read_from_file});
  start_reading(work.reader, as_byte_source(text));
  std::string_view first;
  return read_piece(work.reader, first) &&
         first.find("RGA=") != std::string_view::npos;
}

// The output of an entry, and the console that must be written first.
struct EntryOutput {
  FileHandle* file;
  OutputBuffer* diagnostics;
  bool console_written = false;
};

// An interrupt must find the log up to the file being written: before the
// output's first bytes, its progress line and its diagnostics so far go out,
// together when both streams lead to one place.
bool write_entry_output(void* context, const char* data, std::size_t size) {
  auto& output = *static_cast<EntryOutput*>(context);
  if (!output.console_written) {
    output.console_written = true;
    flush(*output.diagnostics);
    flush_out();
  }
  return write_file(*output.file, data, size);
}

// Converts the opened input into the created output, closing neither.
FileOutcome convert_opened_files(InputFile& input, FileHandle& output,
                                 const ConversionOptions& options,
                                 QuoteDate date, Workspace& work,
                                 FileSummary& summary) {
  InputDecoder text = make_input_decoder(ByteSource{&input, read_from_file});
  start_reading(work.reader, as_byte_source(text));
  EntryOutput entry_output{&output, &work.diagnostics};
  start_output(work.output, ByteSink{&entry_output, write_entry_output});
  return convert_quote_file(work.reader, work.output, work.diagnostics, options,
                            date, &summary);
}

// Ends the entry on a failed file, its temporary output closed: the message
// and its cause, then the temporary output goes.
EntryResult discard_on_error(FileErrorText message, std::string_view name,
                             int error, const Workspace& work) {
  print_file_error(message, name, error);
  discard_temporary(work.temporary);
  return EntryResult::EndsRun;
}

// The same, the temporary output still open.
EntryResult fail_output(FileHandle output, FileErrorText message,
                        std::string_view name, int error,
                        const Workspace& work) {
  close_file(output);
  return discard_on_error(message, name, error, work);
}

// Writes the output of an opened input under a temporary name, and gives it
// the output's name only once it is complete.
EntryResult write_output(InputFile& input, std::string_view entry,
                         const std::string& input_path,
                         std::string_view output_directory,
                         const std::string& output_name,
                         const ConversionOptions& options, QuoteDate date,
                         Workspace& work) {
  const EntryResult checked =
      check_output_name(input.handle, output_name, input_path, work);
  if (checked != EntryResult::Converted) return checked;
  FileHandle output;
  if (!create_temporary_output(output_directory, work.temporary, output)) {
    print_file_error(creation_error(), output_name, last_system_error());
    return EntryResult::EndsRun;
  }
  FileSummary summary;
  const FileOutcome outcome =
      convert_opened_files(input, output, options, date, work, summary);
  const int error = last_system_error();  // before any other call
  flush(work.diagnostics);
  switch (outcome) {
    case FileOutcome::ReadFailed:
      return fail_output(output, read_error(), input_path, error, work);
    case FileOutcome::WriteFailed:
      return fail_output(output, write_error(), output_name, error, work);
    case FileOutcome::StopRun:  // its messages are out; the run ends
      close_file(output);
      discard_temporary(work.temporary);
      if (!summary.ticker_cut &&
          (summary.first_line_is_daily || date_from_file_name(entry, date)))
        print_err({daily_hint()});
      return EntryResult::EndsRun;
    case FileOutcome::Continue:
      break;
  }
  // Lines were there, and none could be converted: a header alone would
  // pass for the day's quotes.
  if (summary.data_lines > 0 && summary.records == 0) {
    close_file(output);
    discard_temporary(work.temporary);
    print_out({skip_text(input_path, Skip::NoValidLine)});
    if (!options.history_layout && summary.first_line_names_rga)
      print_out({history_hint()});
    return EntryResult::Skipped;
  }
  // The identity survives the rename; a later entry must not replace it.
  FileIdentity identity;
  if (!open_file_identity(output, identity))
    return fail_output(output, creation_error(), output_name,
                       last_system_error(), work);
  if (!close_file(output))  // a late write failure
    return discard_on_error(write_error(), output_name, last_system_error(),
                            work);
  if (!replace_output(work.temporary, output_name))
    return discard_on_error(creation_error(), output_name, last_system_error(),
                            work);
  keep_output_on_interrupt();
  work.written.push_back({output_name, identity});
  return EntryResult::Converted;
}

// Converts one entry of a mask whose directory part is `directory`; its
// output goes to `output_directory`, with the same ending.
EntryResult convert_entry(const ConversionOptions& options,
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
  InputFile input{};
  switch (open_input_file(input_path, input.handle, input.unread)) {
    case InputOpening::Directory:
      print_out({skip_text(input_path, Skip::Directory)});
      return EntryResult::Skipped;
    case InputOpening::Failed:
      print_file_error(opening_error(), input_path, last_system_error());
      return EntryResult::EndsRun;
    case InputOpening::Opened:
      break;
  }
  QuoteDate date;
  if (!options.history_layout && !date_from_file_name(entry, date)) {
    print_out({skip_text(input_path, Skip::NoDate)});
    // A history file is named after its index, not a day.
    if (first_line_names_rga(input, work)) print_out({history_hint()});
    close_file(input.handle);
    return EntryResult::Skipped;
  }
  const EntryResult result =
      write_output(input, entry, input_path, output_directory,
                   std::string(output_directory) + output_name_for(entry),
                   options, date, work);
  close_file(
      input.handle);  // nothing was lost if closing a read-only file fails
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
    const EntryResult result =
        convert_entry(options, directory, output_directory, entry, batch.work);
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
  print_out({count_text(batch.converted)});
  return batch.skipped ? BatchEnd::SomeSkipped : BatchEnd::AllConverted;
}

}  // namespace

BatchEnd run_batch(const RunOptions& options) {
  Batch batch;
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

BatchEnd run_dropped_files(int count, const char* const* files) {
  Batch batch;
  start_output(batch.work.diagnostics, diagnostics_sink());
  for (int i = 0; i < count; ++i) {
    switch (convert_mask(files[i], ConversionOptions{}, true, batch)) {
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
