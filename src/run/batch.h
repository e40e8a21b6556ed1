#ifndef COTCONV_RUN_BATCH_H
#define COTCONV_RUN_BATCH_H

#include "convert/quote_file.h"

// Exit statuses of a run.
inline constexpr int kExitSuccess = 0;  // all entries converted, or help
inline constexpr int kExitFailure = 1;  // the run ended on a file
inline constexpr int kExitUsage = 2;    // no argument, or an unknown option

// Converts every entry that matches the mask, one after the other, printing
// the progress and the final count on standard output and the rejected lines
// on standard error. Returns the exit status: kExitFailure when the run ended
// on an entry (none matched, or a file could not be created, opened, read or
// written, or a history file lacked its "RGA=" line).
int run_batch(const RunOptions& options);

#endif
