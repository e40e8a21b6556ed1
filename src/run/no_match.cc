#include "run/no_match.h"

#include <string>

#include "run/console.h"
#include "run/texts.h"

namespace cotconv {

namespace {

// The folder a mask's directory part names, as a user reads it: in full
// for the current one, which '.' would not tell a user of the command
// prompt or of a file manager.
std::string folder_of(std::string_view directory) {
  if (directory.empty()) {
    std::string current = current_directory();
    return current.empty() ? "." : current;
  }
  std::string folder(directory.substr(0, directory.size() - 1));
  // The root, or a drive's root, keeps its separator.
  if (folder.empty() || folder.back() == ':') folder = directory;
  return folder;
}

}  // namespace

// Says where the enumeration looked, and what the user may have meant.
void report_no_match(std::string_view mask, std::string_view directory,
                     EnumerationStart start) {
  const int error = last_system_error();  // before any other call
  print_out({no_match_text()});
  const std::string folder = folder_of(directory);
  const std::string pattern(mask.substr(directory.size()));
  if (start == EnumerationStart::Unreadable) {
    // A pattern that the matching could not judge sets no error code:
    // "erreur systeme 0" would tell the user nothing.
    print_err({unreadable_folder_text(folder),
               error != 0 ? cause_line(system_error_cause(error)) : ""});
  } else {
    print_err({no_name_text(pattern, folder)});
  }
#ifndef _WIN32
  // Between apostrophes the shell leaves ~ alone.
  if (mask.starts_with("~/")) print_err({tilde_hint(mask.substr(2))});
#endif
  std::string other_case;
  if (start == EnumerationStart::NoMatch &&
      find_name_ignoring_case(std::string(directory), pattern, other_case))
    print_err({case_hint(pattern, other_case)});
}

}  // namespace cotconv
