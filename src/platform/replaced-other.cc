// The files that outputs replace, where releasing one costs the run
// nothing worth a thread: the rename releases it.

#include "platform/platform.h"

namespace cotconv {

struct ReplacedFiles {};

FileHandle hold_replaced_file(ReplacedFiles*&, const std::string&,
                              const FileIdentity&) {
  return FileHandle{};
}

void release_replaced_file(ReplacedFiles*, FileHandle) {}

void end_replaced_files(ReplacedFiles*) {}

}  // namespace cotconv
