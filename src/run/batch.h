#ifndef COTCONV_RUN_BATCH_H
#define COTCONV_RUN_BATCH_H

#include "run/command_line.h"

// How a batch ended.
enum class BatchEnd {
  AllConverted,  // every matching entry was converted
  SomeSkipped,   // every entry was visited, but some could not be converted
                 // without destroying a file, and were left alone
  NoMatch,       // no entry matches the mask
  Failed,        // the run ended on an entry: a file could not be created,
                 // opened, read or written, or a history file lacked "RGA="
};

// Converts every entry that matches the mask, one after the other, printing
// the progress, the skipped entries and the final count on standard output
// and the rejected lines on standard error.
BatchEnd run_batch(const RunOptions& options);

#endif
