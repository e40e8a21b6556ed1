#ifndef COTCONV_RUN_HINTS_H
#define COTCONV_RUN_HINTS_H

// The hints that follow a mistake at the prompt. Each shows a command that
// the user can type as it stands: quoted for the platform's shell, with the
// folder the user typed, and with the known options the user typed, in
// their order. A hint never adds an option, and never repeats an unknown
// one. The texts are built from the arguments alone (`names_entry` and
// `finds_entry` stand for the disk); the print_ functions ask the disk.

#include <string>
#include <string_view>
#include <vector>

#include "run/command_line.h"

namespace cotconv {

// `text` as the platform's shell wants it typed: between apostrophes for a
// POSIX shell (an apostrophe inside as '\''); as it is for the command
// prompt, or between double quotes when it holds a space or a character
// the prompt would act on.
std::string typed_text(std::string_view text);

// The mask that the names a shell expanded stand for: their common folder,
// then * and their common extension, or * alone when they share none.
std::string expanded_pattern(const std::vector<std::string_view>& names);

// The hint texts, each with its line feed, or empty when it does not apply.
// `names_entry` tells whether an argument names an existing entry (which
// makes it a name, not an option); `finds_entry` whether a text names an
// existing entry or, as a mask, matches one; `is_folder` whether it names
// a folder.
//
// The options were typed first: the mask given (or the pattern of the
// names, or *.txt), then the options.
std::string mask_first_hint(TypedArguments typed, EntryTest names_entry);
// Several names where one mask was expected.
std::string shell_hint(TypedArguments typed, EntryTest names_entry);
// The mask and the words after it, joined with spaces, are a path that
// exists: a path with a space that was not quoted.
std::string space_hint(TypedArguments typed, EntryTest names_entry,
                       EntryTest finds_entry);
// A mask between apostrophes, which the command prompt keeps (Windows).
std::string apostrophe_hint(TypedArguments typed, EntryTest names_entry);
// A folder given as the mask.
std::string folder_hint(TypedArguments typed, EntryTest names_entry,
                        EntryTest is_folder);
// A history file skipped in a daily run: the command for it alone. `typed`
// is empty for dropped files.
std::string history_hint(std::string_view input_path, TypedArguments typed,
                         EntryTest names_entry);
// A daily file that ended a history run whose mask takes several files.
std::string mixed_folder_hint(TypedArguments typed);

// The hints after an unknown option, on standard error.
void print_unknown_option_hints(const CommandLine& command);

// The hints after the no-match lines, on standard error.
void print_no_match_hints(TypedArguments typed);

// After a directory entry was skipped: the hint when the mask itself names
// a folder, on standard error. Nothing for dropped files (`typed` empty).
void print_folder_hint(TypedArguments typed);

// The one line that follows a file that seems to be a history in a daily
// run, on standard output.
void print_history_hint(std::string_view input_path, TypedArguments typed);

// What follows a daily file that ended a history run, on standard error:
// today's daily hint, then the mixed-folder line when it applies.
void print_daily_hint(TypedArguments typed);

}  // namespace cotconv

#endif
