#ifndef COTCONV_RUN_LAUNCH_H
#define COTCONV_RUN_LAUNCH_H

#include "run/command_line.h"

namespace cotconv {

// How the program was started, which decides how a run ends.
enum class Launch {
  Command,      // from a command prompt, a shell or a script: the run just
                // ends
  DoubleClick,  // in a window of its own, without arguments: the help, how
                // the program is used, then a wait for Enter before the
                // window closes
  Window,       // in a window of its own with a command (Win+R, a
                // shortcut): where the outputs went, then the wait
  Drop,         // files or folders dropped on the program: each file is
                // converted as its own mask, its output beside it, in the
                // layout its first line shows; then the wait
};

// Decides how the program was started from whether it is alone on its console
// (alone_on_own_console) and from its arguments: Drop when alone and every
// argument, one at least, names an existing file or folder (`names_entry`);
// DoubleClick when alone without arguments; Window when alone otherwise;
// Command when not alone. Never fails.
Launch launch_kind(bool alone_on_console, int argc, const char* const* argv,
                   EntryTest names_entry);

}  // namespace cotconv

#endif
