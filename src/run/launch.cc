#include "run/launch.h"

#include <string>

namespace cotconv {

Launch launch_kind(bool alone_on_console, int argc, const char* const* argv,
                   EntryTest names_entry) {
  if (!alone_on_console) return Launch::Command;
  if (argc < 2) return Launch::DoubleClick;
  // Explorer passes the full path of each dropped file or folder; anything
  // else is a command typed in Win+R or kept in a shortcut.
  for (int i = 1; i < argc; ++i)
    if (!names_entry(argv[i])) return Launch::Window;
  return Launch::Drop;
}

}  // namespace cotconv
