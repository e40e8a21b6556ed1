#include "run/command_line.h"

namespace {

bool is_help_request(std::string_view argument) {
  return (argument.size() == 1 && argument[0] == '?') ||
         (argument.size() == 2 && argument[1] == '?') || argument == "-h" ||
         argument == "--help";
}

// Applies one option; false when the option ends the reading.
bool apply_option(std::string_view argument, EntryTest names_entry,
                  CommandLine& command) {
  const bool expanded_name =
      !is_option_shaped(argument) && names_entry(std::string(argument));
  const char letter =
      argument.size() >= 2 && !expanded_name ? argument[1] : '\0';
  switch (letter) {
    case '?':
      command.action = CommandAction::HelpRequest;
      return false;
    case 'i':
    case 'I':
      command.options.history_layout = true;
      return true;
    case 'p':
    case 'P':
      command.options.with_period = false;
      return true;
    case 'x':
    case 'X':
      command.options.x_prefix = true;
      return true;
    default:
      command.action = CommandAction::UnknownOption;
      command.bad_option = argument;
      return false;
  }
}

}  // namespace

bool is_option_shaped(std::string_view argument) {
  return argument.size() == 2 && (argument[0] == '-' || argument[0] == '/');
}

CommandLine parse_command_line(int argc, const char* const* argv,
                               EntryTest names_entry) {
  CommandLine command;
  if (argc < 2) {
    command.action = CommandAction::NoArgument;
    return command;
  }
  command.options.file_mask = argv[1];
  if (command.options.file_mask == "--version") {
    command.action = CommandAction::VersionRequest;
    return command;
  }
  if (is_help_request(command.options.file_mask)) {
    command.action = CommandAction::HelpRequest;
    return command;
  }
  for (int i = 2; i < argc; ++i)
    if (!apply_option(argv[i], names_entry, command)) break;
  return command;
}
