#ifndef COTCONV_RUN_OWN_LOG_H
#define COTCONV_RUN_OWN_LOG_H

// A mask may match the file that the run's messages go to (cotconv '*.txt'
// > 20100611.txt): read as an input, the log would grow with its own
// rejected lines for as long as the disk lasts.

#include <string_view>

#include "platform/platform.h"

namespace cotconv {

// Where an input's identity is to be stored when the opening gives it:
// `identity` when a standard stream is a file, null otherwise, so that a
// run to the console asks nothing more.
FileIdentity* identity_wanted(const StreamFiles& streams,
                              FileIdentity& identity);

// True when the opened input, of identity `identity` (stored when
// identity_wanted asked for it), is a file that a standard stream leads to;
// its skip message is then printed. Nothing of it has been read.
bool is_own_log(const StreamFiles& streams, const FileIdentity& identity,
                std::string_view input_path);

}  // namespace cotconv

#endif
