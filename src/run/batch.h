#ifndef COTCONV_RUN_BATCH_H
#define COTCONV_RUN_BATCH_H

#include "run/command_line.h"

namespace cotconv {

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

// Converts the `count` files dropped on the program, each as if it were a
// mask of its own, with `options` but the layout, which each file's first
// line shows ("RGA=": a history), writing each output in the
// folder of its input (the current folder of a program started by a drop
// is none the user chose). A folder dropped is skipped, as a mask's folder
// is. The messages and the count are those of one run.
BatchEnd run_dropped_files(const ConversionOptions& options, int count,
                           const char* const* files);

}  // namespace cotconv

#endif
