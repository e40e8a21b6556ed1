#include "run/cotconv.h"

#include <cstdlib>
#include <new>
#include <string>

#include "convert/hot_path.h"
#include "platform/platform.h"
#include "run/batch.h"
#include "run/command_line.h"
#include "run/console.h"
#include "run/hints.h"
#include "run/launch.h"
#include "run/texts.h"

namespace cotconv {

namespace {

// Exit statuses of a run.
constexpr int kExitSuccess = 0;  // every matching entry converted, or help
constexpr int kExitFailure = 1;  // an entry was not converted, or no match
constexpr int kExitUsage = 2;    // no argument, or an unknown option

// What the environment adds to the options of every conversion, a
// command's and a drop's alike: the tests force a hot path, and compare
// the paths' outputs byte for byte.
void add_environment(ConversionOptions& options) {
  options.hot_path = hot_path_named(std::getenv("COTCONV_HOT_PATH"));
}

// Runs the command; `counted` tells whether the batch's count was printed.
int run_command(const CommandLine& command, bool& counted) {
  switch (command.action) {
    case CommandAction::NoArgument:
      print_out({help_text()});
      return kExitUsage;
    case CommandAction::HelpRequest:
      print_out({help_text()});
      return kExitSuccess;
    case CommandAction::VersionRequest:
      print_out({version_text()});
      return kExitSuccess;
    case CommandAction::UnknownOption:
      print_out({unknown_option_text(command.bad_option), help_text()});
      print_unknown_option_hints(command);
      return kExitUsage;
    case CommandAction::Convert:
      break;
  }
  RunOptions options = command.options;
  add_environment(options);
  const BatchEnd end = run_batch(options);
  counted = end == BatchEnd::AllConverted || end == BatchEnd::SomeSkipped;
  if (counted) end_count_line();  // the count was the batch's last message
  switch (end) {
    case BatchEnd::AllConverted:
      return kExitSuccess;
    case BatchEnd::NoMatch:
      print_no_match_hints(command.options.typed);
      return kExitFailure;
    case BatchEnd::SomeSkipped:
    case BatchEnd::Failed:
      break;
  }
  return kExitFailure;
}

}  // namespace

int run_cotconv(int argc, const char* const* argv) {
  reserve_standard_streams();
  install_interrupt_handlers();
  const Launch launch =
      launch_kind(alone_on_own_console(), argc, argv, names_existing_entry);
  print_out({banner_text()});
  int status = kExitSuccess;
  bool counted = false;
  try {
    if (launch == Launch::Drop) {
      ConversionOptions options;
      add_environment(options);
      const BatchEnd end = run_dropped_files(options, argc - 1, argv + 1);
      status = end == BatchEnd::AllConverted ? kExitSuccess : kExitFailure;
      counted = end != BatchEnd::Failed;
    } else {
      const CommandLine command =
          parse_command_line(argc, argv, names_existing_entry);
      status = run_command(command, counted);
    }
  } catch (const std::bad_alloc&) {  // outside a file's work, which has its own
    print_out({memory_shortage_text()});
    status = kExitFailure;
  }
  // A window says where the outputs went: the folder of a run from Win+R
  // is seldom the one the user has in mind (the profile's).
  if (launch == Launch::Drop && counted) print_out({drop_note_text()});
  if (launch == Launch::Window && counted)
    print_out({outputs_folder_text(current_directory())});
  if (launch == Launch::DoubleClick) print_out({double_click_text()});
  // The window that Windows opened closes with the process: what it shows
  // must stay until the user has read it.
  if (launch != Launch::Command) pause_before_closing();
  return finish_console() ? status : kExitFailure;
}

}  // namespace cotconv
