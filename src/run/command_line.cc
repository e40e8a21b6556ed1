/*
 * Turns the argument vector into an action and a set of conversion options. The first argument is
 * settled before any other: a version or help request returns at once, and otherwise it stays as
 * the mask while the later arguments are applied from left to right. Options set before a stopping
 * argument remain set in the result. The mask, the typed arguments and the bad option point into
 * argv, which must outlive the result.
 */
#include "run/command_line.h"

namespace cotconv {

namespace {

bool is_help_request(std::string_view argument) {
  return (argument.size() == 1 && argument[0] == '?') ||
         (argument.size() == 2 && argument[1] == '?') || argument == "-h" ||
         argument == "--help";
}

bool is_option_letter(char c) {
  return c == 'i' || c == 'I' || c == 'p' || c == 'P' || c == 'x' || c == 'X';
}

// Sets the option of one of the letters i, p and x.
void set_option_letter(char letter, RunOptions& options) {
  if (letter == 'i' || letter == 'I') options.history_layout = true;
  if (letter == 'p' || letter == 'P') options.with_period = false;
  if (letter == 'x' || letter == 'X') options.x_prefix = true;
}

// Applies one option; false when the option ends the reading.
bool apply_option(std::string_view argument, EntryTest names_entry,
                  CommandLine& command) {
  // The shape test comes first, so -i stays an option even beside a file of that name, and no
  // lookup is made for it. A longer name does need the lookup: an existing file mix would
  // otherwise pass for a group and set i and x.
  const bool expanded_name =
      !is_option_shaped(argument) && names_entry(std::string(argument));
  if (!expanded_name && is_option_group(argument)) {
    for (const char c : argument.substr(1))
      set_option_letter(c, command.options);
    return true;
  }
  // A lone character or an expanded name gives '\0', which falls to the default case. -xyz is no
  // group because of its y, so it is judged by its x alone.
  const char letter =
      argument.size() >= 2 && !expanded_name ? argument[1] : '\0';
  switch (letter) {
    case '?':
      command.action = CommandAction::HelpRequest;
      return false;
    case 'i':
    case 'I':
    case 'p':
    case 'P':
    case 'x':
    case 'X':
      set_option_letter(letter, command.options);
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

// Read by its second character alone, -xi would drop the i without a word.
bool is_option_group(std::string_view argument) {
  // Two-character arguments are left to the switch in apply_option.
  if (argument.size() < 3) return false;
  for (const char c : argument.substr(1))
    if (!is_option_letter(c)) return false;
  return true;
}

bool is_known_option(std::string_view argument) {
  return is_option_group(argument) ||
         (argument.size() >= 2 && is_option_letter(argument[1]));
}

CommandLine parse_command_line(int argc, const char* const* argv,
                               EntryTest names_entry) {
  CommandLine command;
  if (argc < 2) {
    command.action = CommandAction::NoArgument;
    return command;
  }
  command.options.file_mask = argv[1];
  command.options.typed = {argc - 1, argv + 1};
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

}  // namespace cotconv
