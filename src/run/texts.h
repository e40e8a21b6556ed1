#ifndef COTCONV_RUN_TEXTS_H
#define COTCONV_RUN_TEXTS_H

#include <cstdint>
#include <string>
#include <string_view>

#include "convert/file_kind.h"

namespace cotconv {

// The six banner lines, each 69 characters and a line feed.
std::string_view banner_text();

// The help text, ending with a lone line feed, its accented letter as the
// console wants it (own_letters_in_utf8). Its examples are written as the
// platform's shell wants a mask.
std::string help_text();

// The start of the message for an output that cannot be created, up to its
// opening apostrophe, its accented letter as the console wants it.
std::string creation_error_text();

// "cotconv", the project's version and a line feed.
std::string_view version_text();

// `text`, one of the program's own, with each letter of 0x80 and above (an
// ISO 8859-1 letter, the same byte in code page 1252) written in UTF-8 when
// `utf8`; unchanged otherwise.
std::string own_text(std::string_view text, bool utf8);

// A file error: the text before the file's name, and the text after it.
struct FileErrorText {
  std::string before;  // with its accented letter as the console wants it
  std::string_view after;
};

FileErrorText creation_error();  // the output cannot be created or replaced
FileErrorText opening_error();   // the input cannot be opened
FileErrorText read_error();      // the input cannot be read to its end
FileErrorText write_error();     // the output cannot be written or closed

// Why the output cannot take its name: a directory has it, or, on Windows,
// a device.
std::string_view directory_name_cause();
std::string_view device_name_cause();

// Why a system call failed, in French, from its error code (errno, or
// GetLastError() on Windows): a text of the program's own for the common
// causes, "erreur systeme N" for the others.
std::string system_error_cause(int error);

// The message for an option that is none, before the help text.
std::string unknown_option_text(std::string_view option);

// The batch's messages on standard output, each with its line feed but the
// count: the progress line of an entry, why an entry is left alone, an
// output already written for another entry, the line under a file error
// that gives its cause, a temporary file that could not be removed, the
// final count, and the end when nothing matches.
std::string progress_text(std::string_view input_path);
enum class Skip { Directory, NoDate, OutputIsInput, NoValidLine, OwnLog };
std::string skip_text(std::string_view input_path, Skip why);
std::string output_written_text(std::string_view input_path,
                                std::string_view output_name);
std::string cause_line(std::string_view cause);
std::string leftover_text(std::string_view temporary);
std::string count_text(std::int64_t converted);
std::string_view no_match_text();

// What follows a daily file in a history run: run again without -i
// (standard error). The hint for a history file in a daily run is
// print_history_hint (run/hints.h).
std::string_view daily_hint();

// Why an input is left alone from its start, on standard output: a workbook
// or a document, a web page, or a history file in the daily layout, which
// the history hint then follows (printed by the caller). `kind` is not
// QuoteText.
std::string not_quotes_text(std::string_view input_path, FileKind kind);

// Printed on the other stream when standard output (`output_lost`) or
// standard error could not be written: the status alone would not say why.
std::string_view lost_messages_text(bool output_lost);

// Where a mask that matched nothing looked, on standard error: a folder
// that cannot be read, a pattern that matches no name of the folder, a ~
// that the apostrophes kept from the shell (with the rest of the mask), a
// pattern that matches `name` but for the case.
std::string unreadable_folder_text(std::string_view folder);
std::string no_name_text(std::string_view pattern, std::string_view folder);
std::string tilde_hint(std::string_view rest);
std::string case_hint(std::string_view pattern, std::string_view name);

// ---- The window that Windows opened ----------------------------------------
// The last lines of a run alone on its console, before the pause: after a
// drop's count, where the outputs are; after a double-click's help, how the
// program is used; after the count of a command from Win+R or a shortcut,
// the folder (the current one, in full) that holds the outputs.
std::string_view drop_note_text();
std::string_view double_click_text();
std::string outputs_folder_text(std::string_view folder);

// ---- A memory shortage -----------------------------------------------------

// The cause under a write error when memory ran out during a file's work.
std::string_view memory_shortage_cause();

// The end of a run that ran out of memory outside any file's work.
std::string_view memory_shortage_text();

}  // namespace cotconv

#endif
