#include <cstdio>
#include <new>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "run/cotconv.h"
#include "run/texts.h"

#ifdef _WIN32
// The mask must reach the program whole: the mingw runtime would otherwise
// expand its wildcards before main.
int _dowildcard = 0;
#endif

int main(int argc, char** argv) {
#ifdef _WIN32
  // The runtime's argv would lose every letter outside the ANSI code page:
  // the arguments come from the platform layer, in UTF-8.
  try {
    const std::vector<std::string> arguments =
        cotconv::program_arguments(argc, argv);
    std::vector<const char*> pointers;
    for (const std::string& argument : arguments)
      pointers.push_back(argument.c_str());
    pointers.push_back(nullptr);
    return cotconv::run_cotconv(static_cast<int>(arguments.size()),
                                pointers.data());
  } catch (const std::bad_alloc&) {  // before the run began
    const std::string_view text = cotconv::memory_shortage_text();
    std::fwrite(text.data(), 1, text.size(), stdout);
    return 1;
  }
#else
  // The arguments are bytes already, as the system has them.
  return cotconv::run_cotconv(argc, argv);
#endif
}
