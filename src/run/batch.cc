#include "run/batch.h"

#include <algorithm>
#include <string>
#include <vector>

#include "convert/utf16_source.h"
#include "platform/platform.h"
#include "run/console.h"
#include "run/names.h"
#include "run/texts.h"

namespace {

std::ptrdiff_t read_from_file(void* context, char* buffer, std::size_t size) {
  return read_file(*static_cast<FileHandle*>(context), buffer, size);
}

bool write_to_file(void* context, const char* data, std::size_t size) {
  return write_file(*static_cast<FileHandle*>(context), data, size);
}

// What lives from one entry to the next: the buffers, made once, and the
// outputs this run has written, which no later entry may replace.
struct Workspace {
  LineReader reader = make_line_reader();
  OutputBuffer output = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
  std::vector<FileIdentity> written;
};

enum class EntryResult { Converted, Skipped, EndsRun };

// What is left of a failed output, closed, must not pass for a converted
// file.
EntryResult discard_output(const std::string& output_name,
                           std::string_view message, std::string_view name) {
  remove_file(output_name);
  keep_output_on_interrupt();
  print_out({message, name, "'.\n"});
  return EntryResult::EndsRun;
}

bool is_input(const FileIdentity& output, const std::string& input_path) {
  FileIdentity input;
  return existing_file_identity(input_path, input) && output == input;
}

bool was_written_by_this_run(const FileIdentity& output,
                             const Workspace& work) {
  return std::find(work.written.begin(), work.written.end(), output) !=
         work.written.end();
}

// Creating the output empties it: that must destroy neither the input nor
// the output of an earlier entry. `output` is the identity of the existing
// file of the output's name. Reports and returns true for such a clash.
bool skips_for_a_clash(const FileIdentity& output,
                       const std::string& output_name,
                       const std::string& input_path, const Workspace& work) {
  if (is_input(output, input_path)) {
    print_out({"Fichier '", input_path,
               "' ignore : le fichier de sortie serait le fichier "
               "d'entree.\n"});
    return true;
  }
  if (was_written_by_this_run(output, work)) {
    print_out({"Fichier '", input_path, "' ignore : le fichier de sortie '",
               output_name, "' a deja ete ecrit pour un autre fichier.\n"});
    return true;
  }
  return false;
}

// Converts one opened input into its created output; the input is closed.
FileOutcome convert_opened_files(FileHandle& input, FileHandle& output,
                                 const RunOptions& options, QuoteDate date,
                                 Workspace& work) {
  Utf16Source text = make_utf16_source(ByteSource{&input, read_from_file});
  start_reading(work.reader, as_byte_source(text));
  start_output(work.output, ByteSink{&output, write_to_file});
  const FileOutcome outcome = convert_quote_file(
      work.reader, work.output, work.diagnostics, options, date);
  flush(work.diagnostics);
  close_file(input);  // nothing was lost if closing a read-only file fails
  return outcome;
}

EntryResult convert_entry(const RunOptions& options, std::string_view directory,
                          const std::string& entry, Workspace& work) {
  const QuoteDate date =
      options.history_layout ? QuoteDate{} : date_from_file_name(entry);
  const std::string input_path = std::string(directory) + entry;
  print_out({"Traitement fichier '", input_path, "' en cours\n"});
  const std::string output_name = output_name_for(entry);
  FileIdentity identity;
  const bool output_exists = existing_file_identity(output_name, identity);
  if (output_exists &&
      skips_for_a_clash(identity, output_name, input_path, work))
    return EntryResult::Skipped;
  remove_output_on_interrupt(output_name);
  FileHandle output;
  if (!create_output_file(output_name, output)) {
    keep_output_on_interrupt();
    print_out({creation_error_text(), output_name, "'.\n"});
    return EntryResult::EndsRun;
  }
  // Emptying a file keeps its identity; a new one has to be asked for.
  if (output_exists || existing_file_identity(output_name, identity))
    work.written.push_back(identity);
  FileHandle input;
  if (!open_input_file(input_path, input)) {
    keep_output_on_interrupt();  // the empty output stays, as created
    print_out({"Erreur ouverture fichier '", input_path, "'\n"});
    return EntryResult::EndsRun;
  }
  switch (convert_opened_files(input, output, options, date, work)) {
    case FileOutcome::ReadFailed:
      close_file(output);  // the failure is reported, the file goes
      return discard_output(output_name, "Erreur lecture fichier '",
                            input_path);
    case FileOutcome::WriteFailed:
      close_file(output);
      return discard_output(output_name, "Erreur ecriture fichier '",
                            output_name);
    case FileOutcome::StopRun:
      close_file(output);  // the run ends on the missing "RGA=" line anyway
      keep_output_on_interrupt();
      return EntryResult::EndsRun;
    case FileOutcome::Continue:
      break;
  }
  if (!close_file(output))  // a late write failure
    return discard_output(output_name, "Erreur ecriture fichier '",
                          output_name);
  keep_output_on_interrupt();
  return EntryResult::Converted;
}

}  // namespace

BatchEnd run_batch(const RunOptions& options) {
  const std::string mask(options.file_mask);
  std::string entry;
  Enumeration* enumeration = first_entry(mask, entry);
  if (enumeration == nullptr) {
    print_out({"Il n'y a aucun fichier a traiter!!!\n"});
    return BatchEnd::NoMatch;
  }
  const std::string_view directory = directory_part(options.file_mask);
  Workspace work;
  start_output(work.diagnostics, diagnostics_sink());
  std::int64_t converted = 0;
  bool skipped = false;
  do {
    switch (convert_entry(options, directory, entry, work)) {
      case EntryResult::EndsRun:
        close_enumeration(enumeration);
        return BatchEnd::Failed;
      case EntryResult::Converted:
        ++converted;
        break;
      case EntryResult::Skipped:
        skipped = true;
        break;
    }
  } while (next_entry(enumeration, entry));
  close_enumeration(enumeration);
  print_out({"\n", std::to_string(converted), " fichiers traites."});
  return skipped ? BatchEnd::SomeSkipped : BatchEnd::AllConverted;
}
