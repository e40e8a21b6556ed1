#include "run/cotconv.h"

#include <string>

#include "platform/platform.h"
#include "run/batch.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/texts.h"

namespace {

int run_command(const CommandLine& command) {
  switch (command.action) {
    case CommandAction::NoArgument:
      print_out({help_text()});
      return kExitUsage;
    case CommandAction::HelpRequest:
      print_out({help_text()});
      return kExitSuccess;
    case CommandAction::UnknownOption:
      print_out({"Option '", command.bad_option, "' inconnue!\n", help_text()});
      if (looks_expanded_by_shell(std::string(command.bad_option)))
        print_err(
            {"  Le shell a developpe le masque ? Placez-le entre "
             "apostrophes : cotconv '*.txt'\n"});
      return kExitUsage;
    case CommandAction::Convert:
      break;
  }
  return run_batch(command.options);
}

}  // namespace

int run_cotconv(int argc, const char* const* argv) {
  print_out({banner_text()});
  const int status = run_command(parse_command_line(argc, argv));
  return finish_console() ? status : kExitFailure;
}
