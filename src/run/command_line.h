#ifndef COTCONV_RUN_COMMAND_LINE_H
#define COTCONV_RUN_COMMAND_LINE_H

#include <string>
#include <string_view>

#include "convert/conversion_options.h"

namespace cotconv {

// The arguments after the program's name, as they were typed: the hints
// build the commands they show from them.
struct TypedArguments {
  int count = 0;
  const char* const* values = nullptr;
};

// The parsed command line: the mask, and the options the conversion reads.
struct RunOptions : ConversionOptions {
  std::string_view file_mask;
  TypedArguments typed;
};

enum class CommandAction {
  Convert,         // run the batch with `options`
  NoArgument,      // show the help text
  HelpRequest,     // show the help text
  VersionRequest,  // show the version
  UnknownOption,   // report `bad_option`, then show the help text
};

struct CommandLine {
  CommandAction action = CommandAction::Convert;
  RunOptions options;
  std::string_view bad_option;
};

// Tells whether an argument names an existing directory entry.
using EntryTest = bool (*)(const std::string& argument);

// Reads the command line: the first argument is the mask (or a help request:
// ?, -?, /?, -h or --help; or --version, whatever follows), every later one
// an option judged by its second character, except a group of option letters
// (three characters or more, all of them i, p or x in either case from the
// second on: -xi, /IPX), which sets each. An option argument that names an
// existing entry (`names_entry`) is no option but a name from a mask that a
// shell expanded, and so an unknown option, unless it is two characters
// beginning with '-' or '/'. The first '?' or unknown option decides the
// action at once. Never fails.
CommandLine parse_command_line(int argc, const char* const* argv,
                               EntryTest names_entry);

// True for an argument of two characters beginning with '-' or '/': an
// option, whatever else it may name.
bool is_option_shaped(std::string_view argument);

// True for a group of option letters: three characters or more, all of
// them i, p or x in either case from the second on (-xi, /IPX).
bool is_option_group(std::string_view argument);

// True for an argument that sets options when it is read as one: a group of
// option letters, or one whose second character is i, p or x in either
// case.
bool is_known_option(std::string_view argument);

}  // namespace cotconv

#endif
