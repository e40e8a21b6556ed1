#ifndef COTCONV_RUN_WRITTEN_OUTPUTS_H
#define COTCONV_RUN_WRITTEN_OUTPUTS_H

// The outputs a run has put in place, so that no later entry of the run
// replaces one: a batch of many files keeps a few bytes for each, and tells
// whether a file is one of them in a time that does not grow with their
// number.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/platform.h"

namespace cotconv {

// The outputs' names are all that is kept of them at first. An output's
// identity is asked only once a later output's name is found taken, since
// only a file that exists can be one of them: a batch into an empty folder
// asks none, and each is asked once at most. The names lead to the run's
// own files: the run never replaces nor removes one, and another program
// that does so gives the run a file it then leaves alone.
struct WrittenOutputs {
  // The names, each ended by a NUL, in the order the outputs were put in
  // place, and where each begins.
  std::string names;
  std::vector<std::uint32_t> name_starts;
  // The identities of the first outputs, in the same order, as asked; an
  // output whose name led to no file keeps an empty one, found by no
  // search.
  std::vector<FileIdentity> identities;
  // The outputs whose identity is known, found by it: each slot holds an
  // index into `identities` plus one, or 0 when free. Its size is a power
  // of two, at least twice the count it holds, so that a search meets a
  // free slot after a few.
  std::vector<std::uint32_t> slots;
  std::size_t in_table = 0;
};

// Remembers the output about to be put in place under `name`. Throws
// std::bad_alloc when memory runs short: it is called before the output
// takes its name, so that a shortage never comes after.
void remember_output(WrittenOutputs& outputs, const std::string& name);

// Forgets the output remembered last, whose putting in place failed; no
// search has been made since it was remembered.
void forget_last_output(WrittenOutputs& outputs);

// Whether a file is one of the run's outputs.
enum class WrittenCheck {
  NotWritten,
  Written,
  Unknown,  // an earlier output's name could not be asked about
};

// Tells whether the existing file of identity `file` is one of the run's
// outputs, asking first for the identities not yet known. Never fails
// otherwise; throws std::bad_alloc when memory runs short.
WrittenCheck written_by_this_run(WrittenOutputs& outputs,
                                 const FileIdentity& file);

}  // namespace cotconv

#endif
