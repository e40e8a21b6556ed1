#include "run/cotconv.h"

#include <string>

#include "platform/platform.h"
#include "run/batch.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/texts.h"

namespace {

// Exit statuses of a run.
constexpr int kExitSuccess = 0;  // every matching entry converted, or help
constexpr int kExitFailure = 1;  // an entry was not converted, or no match
constexpr int kExitUsage = 2;    // no argument, or an unknown option

// A first argument that is an option rather than a mask: the options were
// typed first.
void hint_if_mask_not_first(const char* first_argument) {
  if (is_option_shaped(first_argument)) print_err({mask_first_hint()});
}

int run_command(const CommandLine& command, const char* first_argument) {
  switch (command.action) {
    case CommandAction::NoArgument:
      print_out({help_text()});
      return kExitUsage;
    case CommandAction::HelpRequest:
      print_out({help_text()});
      return kExitSuccess;
    case CommandAction::UnknownOption:
      print_out({"Option '", command.bad_option, "' inconnue!\n", help_text()});
      if (names_existing_entry(std::string(command.bad_option)))
        print_err({shell_hint()});
      hint_if_mask_not_first(first_argument);
      return kExitUsage;
    case CommandAction::Convert:
      break;
  }
  switch (run_batch(command.options)) {
    case BatchEnd::AllConverted:
      return kExitSuccess;
    case BatchEnd::NoMatch:
      hint_if_mask_not_first(first_argument);
      return kExitFailure;
    case BatchEnd::SomeSkipped:
    case BatchEnd::Failed:
      break;
  }
  return kExitFailure;
}

}  // namespace

int run_cotconv(int argc, const char* const* argv) {
  install_interrupt_handlers();
  print_out({banner_text()});
  const CommandLine command =
      parse_command_line(argc, argv, names_existing_entry);
  const int status = run_command(command, argc > 1 ? argv[1] : "");
  return finish_console() ? status : kExitFailure;
}
