#include "run/launch.h"

#include <string>

namespace cotconv {

Launch launch_kind(bool alone_on_console, int argc, const char* const* argv,
                   EntryTest is_file) {
  if (!alone_on_console) return Launch::Command;
  if (argc < 2) return Launch::Window;
  // Explorer passes the full path of each dropped file; a folder dropped
  // among them makes it a plain run, whose messages say what went wrong.
  for (int i = 1; i < argc; ++i)
    if (!is_file(argv[i])) return Launch::Window;
  return Launch::Drop;
}

}  // namespace cotconv
