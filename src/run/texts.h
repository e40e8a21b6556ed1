#ifndef COTCONV_RUN_TEXTS_H
#define COTCONV_RUN_TEXTS_H

#include <string>
#include <string_view>

// The six banner lines, each 69 characters and a line feed.
std::string_view banner_text();

// The help text, ending with a lone line feed.
std::string_view help_text();

// The reminder, on standard error, for an option that names a file: a shell
// expanded the mask.
std::string_view shell_hint();

// The reminder, on standard error, for options typed before the mask.
std::string_view mask_first_hint();

// A file error: the text before the file's name, and the text after it.
struct FileErrorText {
  std::string_view before;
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
// GetLastError() on Windows): a text of the program's own for the usual
// causes, "erreur systeme N" for the others.
std::string system_error_cause(int error);

#endif
