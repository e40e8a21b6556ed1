#ifndef COTCONV_RUN_LAUNCH_H
#define COTCONV_RUN_LAUNCH_H

#include "run/command_line.h"

namespace cotconv {

// How the program was started, which decides how a run ends.
enum class Launch {
  Command,  // from a command prompt, a shell or a script: the run just ends
  Window,   // in a window of its own (a double-click): the run waits for
            // Enter before the window closes
  Drop,     // files dropped on the program: each is converted as its own
            // mask, its output beside it; then the run waits as for Window
};

// Decides how the program was started from whether it is alone on its console
// (alone_on_own_console) and from its arguments: Drop when alone and every
// argument, one at least, names an existing file (`is_file`); Window when
// alone otherwise; Command when not alone. Never fails.
Launch launch_kind(bool alone_on_console, int argc, const char* const* argv,
                   EntryTest is_file);

}  // namespace cotconv

#endif
