#include "run/output_file.h"

#include <algorithm>

#include "run/console.h"

namespace cotconv {

namespace {

// A file system gives a removed file's number to a new one: an output of
// this run that another run has replaced since may lend its identity to
// that run's next file. The name it was written under says whether it is
// still there.
bool was_written_by_this_run(const FileIdentity& output,
                             const RunOutputs& outputs) {
  // The names are walked only on a match, which is rare: the search of a
  // batch over its own outputs stays a comparison of identities.
  for (std::size_t i = 0; i < outputs.written.size(); ++i) {
    if (outputs.written[i] != output) continue;
    std::size_t name_at = 0;
    for (std::size_t skipped = 0; skipped < i; ++skipped)
      name_at = outputs.written_names.find('\0', name_at) + 1;
    const std::size_t name_end = outputs.written_names.find('\0', name_at);
    FileIdentity now;
    if (existing_file_identity(
            outputs.written_names.substr(name_at, name_end - name_at), now) ==
            IdentityQuery::Known &&
        now == output)
      return true;
  }
  return false;
}

OutputNameCheck report_input_clash(const std::string& input_path) {
  print_out({skip_text(input_path, Skip::OutputIsInput)});
  return OutputNameCheck::Clash;
}

// A name the output cannot take ends the run, as a failed creation does.
OutputNameCheck refuse_output_name(const std::string& output_name,
                                   std::string_view cause) {
  const FileErrorText text = creation_error();
  print_out({text.before, output_name, text.after, cause_line(cause)});
  return OutputNameCheck::Refused;
}

// Removes the closed temporary output; when it cannot, the user has to know
// its name.
void remove_temporary(RunOutputs& outputs) {
  if (!remove_file(outputs.temporary))
    print_out({leftover_text(outputs.temporary)});
  outputs.temporary_exists = false;
  keep_output_on_interrupt();
}

// Closes the temporary output; it exists still.
bool close_temporary(FileHandle output, RunOutputs& outputs) {
  outputs.open_temporary = FileHandle{};
  return close_file(output);
}

// fail_output, the temporary output already closed.
void fail_closed_output(FileErrorText text, std::string_view name, int error,
                        RunOutputs& outputs) {
  print_file_error(text, name, error);
  remove_temporary(outputs);
}

}  // namespace

void print_file_error(FileErrorText text, std::string_view name, int error) {
  print_out(
      {text.before, name, text.after, cause_line(system_error_cause(error))});
}

OutputNameCheck check_output_name(FileHandle input,
                                  const std::string& input_path,
                                  const std::string& output_name,
                                  const RunOutputs& outputs,
                                  FileIdentity& replaced) {
  FileIdentity& output = replaced;
  switch (existing_file_identity(output_name, output)) {
    case IdentityQuery::NoFile:
      return OutputNameCheck::Free;
    case IdentityQuery::Directory:
      return refuse_output_name(output_name, directory_name_cause());
    case IdentityQuery::Device:
      return refuse_output_name(output_name, device_name_cause());
    case IdentityQuery::Unknown:
      return report_input_clash(input_path);
    case IdentityQuery::Known:
      break;
  }
  FileIdentity identity;
  if (!open_file_identity(input, identity) || identity == output)
    return report_input_clash(input_path);
  if (was_written_by_this_run(output, outputs)) {
    print_out({output_written_text(input_path, output_name)});
    return OutputNameCheck::Clash;
  }
  return OutputNameCheck::Replaces;
}

bool create_output(std::string_view directory, const std::string& output_name,
                   RunOutputs& outputs, FileHandle& output) {
  if (create_temporary_output(directory, outputs.temporary, output)) {
    outputs.open_temporary = output;
    outputs.temporary_exists = true;
    return true;
  }
  print_file_error(creation_error(), output_name, last_system_error());
  return false;
}

void discard_output(FileHandle output, RunOutputs& outputs) {
  close_temporary(output, outputs);
  remove_temporary(outputs);
}

void fail_output(FileHandle output, FileErrorText text, std::string_view name,
                 int error, RunOutputs& outputs) {
  close_temporary(output, outputs);
  fail_closed_output(text, name, error, outputs);
}

// The file the rename is about to replace, held where its release would
// make the run wait.
FileHandle hold_replaced(const std::string& output_name,
                         const FileIdentity* replaced, RunOutputs& outputs) {
  if (replaced == nullptr) return FileHandle{};
  ReplacedFiles* files = outputs.replaced.get();
  const FileHandle held = hold_replaced_file(files, output_name, *replaced);
  if (files != outputs.replaced.get()) outputs.replaced.reset(files);
  return held;
}

bool put_output_in_place(FileHandle output, const std::string& output_name,
                         const FileIdentity* replaced, RunOutputs& outputs) {
  // The identity survives the rename; a later entry must not replace it.
  FileIdentity identity;
  if (!open_file_identity(output, identity)) {
    fail_output(output, creation_error(), output_name, last_system_error(),
                outputs);
    return false;
  }
  if (!close_temporary(output, outputs)) {  // a late write failure
    fail_closed_output(write_error(), output_name, last_system_error(),
                       outputs);
    return false;
  }
  // Remembered first: a memory shortage must not come once the output has
  // its name.
  const std::size_t names_size = outputs.written_names.size();
  outputs.written_names.append(output_name.c_str(), output_name.size() + 1);
  outputs.written.push_back(identity);
  const FileHandle held = hold_replaced(output_name, replaced, outputs);
  const bool renamed = replace_output(outputs.temporary, output_name);
  const int error = last_system_error();
  release_replaced_file(outputs.replaced.get(), held);
  if (!renamed) {
    outputs.written.pop_back();
    outputs.written_names.resize(names_size);
    fail_closed_output(creation_error(), output_name, error, outputs);
    return false;
  }
  outputs.temporary_exists = false;
  keep_output_on_interrupt();
  return true;
}

void end_short_of_memory(RunOutputs& outputs, const ShortageTexts& texts,
                         std::string_view output_directory,
                         std::string_view entry) {
  const std::string_view stem = entry.substr(0, entry.find('.'));
  print_out({texts.error.before, output_directory, stem,
             stem.size() < entry.size() ? ".prn" : "", texts.error.after,
             texts.cause});
  if (outputs.open_temporary.value != -1)
    close_temporary(outputs.open_temporary, outputs);
  if (outputs.temporary_exists) remove_temporary(outputs);
}

}  // namespace cotconv
