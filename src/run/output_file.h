#ifndef COTCONV_RUN_OUTPUT_FILE_H
#define COTCONV_RUN_OUTPUT_FILE_H

// The life of an entry's output: it is written as an unnamed file or under a
// temporary name, given its own name only once it is complete, removed when
// its entry fails, and remembered so that no later entry of the run replaces
// it. Every function here prints its own messages on standard output; none
// of them fails in any other way than it says.

#include <memory>
#include <string>
#include <string_view>

#include "platform/platform.h"
#include "run/texts.h"
#include "run/written_outputs.h"

namespace cotconv {

// What a run keeps of its outputs: those it has put in place, and the name
// of the temporary output being written, which must stay unchanged from its
// creation until it is put in place or removed (an interrupt reads it);
// whether that output is still open, and whether it still exists, for an
// entry whose work is cut short; whether it has no name at all (see
// create_unnamed_output), when closing it removes it; where the temporary
// names come from.
// The files the outputs replace are closed away from the run's path where
// that pays (see hold_replaced_file), and all closed when the run ends.
struct EndReplacedFiles {
  void operator()(ReplacedFiles* files) const { end_replaced_files(files); }
};
struct RunOutputs {
  WrittenOutputs written;
  std::string temporary;
  FileHandle open_temporary;
  bool temporary_exists = false;
  bool unnamed = false;
  TemporaryNames temporary_names;
  std::unique_ptr<ReplacedFiles, EndReplacedFiles> replaced;
};

// Prints a failed file operation: `text` around `name`, then, on the next
// line, the cause of `error` (a code of last_system_error()). Never fails:
// standard output's errors are counted when the console is finished.
void print_file_error(FileErrorText text, std::string_view name, int error);

// Whether an entry's output may take its name.
enum class OutputNameCheck {
  Free,      // no file has the name
  Replaces,  // a file that the output may replace has the name
  Clash,     // the input, a file that cannot be asked about, or an output of
             // this run has the name: reported, the entry is to be skipped
  Refused,   // a directory or a device has the name: reported, the run is to
             // end as on a failed creation
};

// Checks that an output named `output_name` would destroy neither the
// opened input (`input`, opened from `input_path` with the status `status`)
// nor an earlier output of this run; a file whose identity cannot be known
// is taken for the input, or for an earlier output. Prints the message of a
// clash or a refusal. Never fails otherwise. Stores the identity of the
// file the output would replace in `replaced`.
OutputNameCheck check_output_name(FileHandle input, const InputStatus& status,
                                  const std::string& input_path,
                                  const std::string& output_name,
                                  RunOutputs& outputs, FileIdentity& replaced);

// Creates the temporary output of `output_name` in `directory` (a directory
// part with its final separator, or empty for the current directory): when
// `name_free` (no file had the name), a file without a name where the system
// has them, or else under a temporary name stored in `outputs.temporary`;
// from then until it is put in place or removed, an interrupt removes it.
// False when it cannot be created, after printing the creation error under
// `output_name`.
bool create_output(std::string_view directory, const std::string& output_name,
                   bool name_free, RunOutputs& outputs, FileHandle& output);

// Closes the temporary output and removes it, so that it neither passes for
// a converted file nor stays behind. When it cannot be removed, prints its
// name, which the user then has to know. Never fails otherwise.
void discard_output(FileHandle output, RunOutputs& outputs);

// Ends a temporary output whose entry failed: closes it, prints the file
// error `text` around `name` with the cause of `error` (read by the caller
// before any other call), then removes it as discard_output does.
void fail_output(FileHandle output, FileErrorText text, std::string_view name,
                 int error, RunOutputs& outputs);

// Closes the complete temporary output, gives it the name `output_name`,
// replacing the file of that name in one step, and remembers it as this
// run's; `replaced` is the identity of the file it replaces, or null when
// none had the name. False when a step fails (the close reports a late
// write failure, or the rename is refused): the error is then printed under
// `output_name` and the temporary output removed. An output without a name
// is named first and closed after, which a late write failure then
// removes under its new name.
bool put_output_in_place(FileHandle output, const std::string& output_name,
                         const FileIdentity* replaced, RunOutputs& outputs);

// ---- A memory shortage --------------------------------------------------

// The messages of a memory shortage, made before they are needed: when
// memory has run out, making them could fail too.
struct ShortageTexts {
  FileErrorText error = write_error();
  std::string cause = cause_line(memory_shortage_cause());
};

// Ends an entry whose work ran out of memory as a failed write ends it: the
// write error under the entry's output name (`output_directory` and the
// output name of `entry`, told without making a string), the temporary
// output closed and removed if there is one. Allocates nothing.
void end_short_of_memory(RunOutputs& outputs, const ShortageTexts& texts,
                         std::string_view output_directory,
                         std::string_view entry);

}  // namespace cotconv

#endif
