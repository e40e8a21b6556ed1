#include "run/batch.h"

#include <cstdio>
#include <string>

#include "platform/platform.h"
#include "run/console.h"
#include "run/names.h"

namespace {

std::ptrdiff_t read_from_file(void* context, char* buffer, std::size_t size) {
  return read_file(*static_cast<FileHandle*>(context), buffer, size);
}

bool write_to_file(void* context, const char* data, std::size_t size) {
  return write_file(*static_cast<FileHandle*>(context), data, size);
}

// The buffers are made once and reused for every entry.
struct Workspace {
  LineReader reader = make_line_reader();
  OutputBuffer output = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
};

enum class EntryResult { Converted, Skipped, EndsRun };

// What is left of a failed output must not pass for a converted file.
EntryResult discard_output(FileHandle output, const std::string& output_name,
                           std::string_view message, std::string_view name) {
  close_file(output);  // the failure is reported below; the file goes
  remove_file(output_name);
  print_out({message, name, "'.\n"});
  return EntryResult::EndsRun;
}

EntryResult convert_entry(const RunOptions& options, std::string_view directory,
                          const std::string& entry, Workspace& work) {
  const QuoteDate date =
      options.history_layout ? QuoteDate{} : date_from_file_name(entry);
  const std::string input_path = std::string(directory) + entry;
  print_out({"Traitement fichier '", input_path, "' en cours\n"});
  const std::string output_name = output_name_for(entry);
  if (is_same_existing_file(output_name, input_path)) {
    print_out({"Fichier '", input_path,
               "' ignore : le fichier de sortie serait le fichier "
               "d'entree.\n"});
    return EntryResult::Skipped;
  }
  FileHandle output;
  if (!create_output_file(output_name, output)) {
    print_out(
        {"Erreur cr\xE9"
         "ation fichier '",
         output_name, "'.\n"});
    return EntryResult::EndsRun;
  }
  FileHandle input;
  if (!open_input_file(input_path, input)) {
    print_out({"Erreur ouverture fichier '", input_path, "'\n"});
    return EntryResult::EndsRun;  // the empty output stays, as created
  }
  start_reading(work.reader, ByteSource{&input, read_from_file});
  start_output(work.output, ByteSink{&output, write_to_file});
  const FileOutcome outcome = convert_quote_file(
      work.reader, work.output, work.diagnostics, options, date);
  flush(work.diagnostics);
  close_file(input);  // nothing was lost if closing a read-only file fails
  switch (outcome) {
    case FileOutcome::ReadFailed:
      return discard_output(output, output_name, "Erreur lecture fichier '",
                            input_path);
    case FileOutcome::WriteFailed:
      return discard_output(output, output_name, "Erreur ecriture fichier '",
                            output_name);
    case FileOutcome::StopRun:
      close_file(output);  // the run ends on the missing "RGA=" line anyway
      return EntryResult::EndsRun;
    case FileOutcome::Continue:
      break;
  }
  if (!close_file(output)) {
    remove_file(output_name);
    print_out({"Erreur ecriture fichier '", output_name, "'.\n"});
    return EntryResult::EndsRun;
  }
  return EntryResult::Converted;
}

}  // namespace

int run_batch(const RunOptions& options) {
  const std::string mask(options.file_mask);
  std::string entry;
  Enumeration* enumeration = first_entry(mask, entry);
  if (enumeration == nullptr) {
    print_out({"Il n'y a aucun fichier a traiter!!!\n"});
    return kExitFailure;
  }
  const std::string_view directory = directory_part(options.file_mask);
  Workspace work;
  start_output(work.diagnostics, diagnostics_sink());
  std::int64_t converted = 0;
  do {
    switch (convert_entry(options, directory, entry, work)) {
      case EntryResult::EndsRun:
        close_enumeration(enumeration);
        return kExitFailure;
      case EntryResult::Converted:
        ++converted;
        break;
      case EntryResult::Skipped:
        break;
    }
  } while (next_entry(enumeration, entry));
  close_enumeration(enumeration);
  print_out({"\n", std::to_string(converted), " fichiers traites."});
  return kExitSuccess;
}
