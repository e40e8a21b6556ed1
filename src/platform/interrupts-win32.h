#ifndef COTCONV_PLATFORM_INTERRUPTS_WIN32_H
#define COTCONV_PLATFORM_INTERRUPTS_WIN32_H

// What the console's handler shares with the creation of the temporary
// outputs (interrupts-win32.cc, platform-win32.cc).

#include <windows.h>

#include <string>

namespace cotconv {

// The console's handler runs on a thread of its own: the name of the
// temporary output being written is shared under a lock, which the handler
// keeps until the process ends so that no later output is begun meanwhile.
extern SRWLOCK output_lock;
// The name as the wide calls take it, made when the file is created: the
// handler only deletes it, and allocates nothing.
extern std::wstring output_to_remove;

}  // namespace cotconv

#endif
