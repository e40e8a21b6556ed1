#include "run/output_file.h"

#include "run/console.h"

namespace cotconv {

namespace {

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
// its name. An output without a name went with its close.
void remove_temporary(RunOutputs& outputs) {
  if (!outputs.unnamed && !remove_file(outputs.temporary))
    print_out({leftover_text(outputs.temporary)});
  outputs.unnamed = false;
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

OutputNameCheck check_output_name(FileHandle input, const InputStatus& status,
                                  const std::string& input_path,
                                  const std::string& output_name,
                                  RunOutputs& outputs, FileIdentity& replaced) {
  // Asked before the conversion, since what it finds decides whether the
  // entry is converted at all: the name may be a folder's, or lead to the
  // input, or to an output of this run.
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
  FileIdentity identity = status.identity;
  if ((!status.identity_known && !open_file_identity(input, identity)) ||
      identity == output)
    return report_input_clash(input_path);
  if (written_by_this_run(outputs.written, output) !=
      WrittenCheck::NotWritten) {
    print_out({output_written_text(input_path, output_name)});
    return OutputNameCheck::Clash;
  }
  return OutputNameCheck::Replaces;
}

bool create_output(std::string_view directory, const std::string& output_name,
                   bool name_free, RunOutputs& outputs, FileHandle& output) {
  // A name that a file has already is replaced by a rename, which needs a
  // temporary name; a free name is given to an unnamed file by a link.
  outputs.unnamed =
      name_free &&
      create_unnamed_output(directory, outputs.temporary_names, output);
  if (outputs.unnamed ||
      create_temporary_output(directory, outputs.temporary_names,
                              outputs.temporary, output)) {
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

// put_output_in_place for an output without a name: it is named while it is
// open, since its close would remove it.
bool name_output_in_place(FileHandle output, const std::string& output_name,
                          RunOutputs& outputs) {
  remember_output(outputs.written, output_name);
  const bool named = name_unnamed_output(
      output, output_name, outputs.temporary_names, outputs.temporary);
  const int error = last_system_error();
  keep_output_on_interrupt();
  if (!named) {
    forget_last_output(outputs.written);
    close_temporary(output, outputs);
    fail_closed_output(creation_error(), output_name, error, outputs);
    return false;
  }
  outputs.temporary_exists = false;
  outputs.unnamed = false;
  if (close_temporary(output, outputs)) return true;
  // A late write failure, the output named already: it goes under that
  // name, as it would have gone unnamed.
  forget_last_output(outputs.written);
  print_file_error(write_error(), output_name, last_system_error());
  if (!remove_file(output_name)) print_out({leftover_text(output_name)});
  return false;
}

bool put_output_in_place(FileHandle output, const std::string& output_name,
                         const FileIdentity* replaced, RunOutputs& outputs) {
  if (outputs.unnamed)
    return name_output_in_place(output, output_name, outputs);
  if (!close_temporary(output, outputs)) {  // a late write failure
    fail_closed_output(write_error(), output_name, last_system_error(),
                       outputs);
    return false;
  }
  // Remembered first: a memory shortage must not come once the output has
  // its name. Its identity is asked only when a later output's name is
  // found taken (see WrittenOutputs).
  remember_output(outputs.written, output_name);
  const FileHandle held = hold_replaced(output_name, replaced, outputs);
  const bool renamed = replace_output(outputs.temporary, output_name);
  const int error = last_system_error();
  release_replaced_file(outputs.replaced.get(), held);
  if (!renamed) {
    forget_last_output(outputs.written);
    fail_closed_output(creation_error(), output_name, error, outputs);
    return false;
  }
  outputs.temporary_exists = false;
  outputs.temporary_names.last_free = true;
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
