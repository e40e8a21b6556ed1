// Large outputs where no thread writes behind the conversion: each block is
// written in place.

#include "platform/platform.h"

namespace cotconv {

struct WriteBehind {};

bool write_behind(WriteBehind*&, FileHandle file, const char* data,
                  std::size_t size, bool) {
  return write_file(file, data, size);
}

int wait_written(WriteBehind*) { return 0; }

void end_write_behind(WriteBehind*) {}

}  // namespace cotconv
