#ifndef COTCONV_RUN_COMMAND_LINE_H
#define COTCONV_RUN_COMMAND_LINE_H

#include <string_view>

#include "convert/quote_file.h"

enum class CommandAction {
  Convert,        // run the batch with `options`
  NoArgument,     // show the help text
  HelpRequest,    // show the help text
  UnknownOption,  // report `bad_option`, then show the help text
};

struct CommandLine {
  CommandAction action = CommandAction::Convert;
  RunOptions options;
  std::string_view bad_option;
};

// Reads the command line: the first argument is the mask (or a help request),
// every later one an option judged by its second character. The first '?' or
// unknown option decides the action at once. Never fails.
CommandLine parse_command_line(int argc, const char* const* argv);

#endif
