#ifndef COTCONV_RUN_OWN_LOG_H
#define COTCONV_RUN_OWN_LOG_H

// A mask may match the file that the run's messages go to (cotconv '*.txt'
// > 20100611.txt): read as an input, the log would grow with its own
// rejected lines for as long as the disk lasts.

#include <string_view>

#include "platform/platform.h"

namespace cotconv {

// True when a standard stream is a file, so that an opened input's
// identity is wanted for is_own_log: a run to the console asks nothing
// more.
bool log_check_wanted(const StreamFiles& streams);

// True when the opened input, of status `input` (its identity asked when
// log_check_wanted), is a file that a standard stream leads to; its skip
// message is then printed. Nothing of it has been read.
bool is_own_log(const StreamFiles& streams, const InputStatus& input,
                std::string_view input_path);

}  // namespace cotconv

#endif
