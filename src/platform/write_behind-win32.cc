// Large outputs on Windows: a thread of its own writes each block while the
// run fills the next, one block at a time and in the order given.

#include <windows.h>

#include <new>

#include "platform/platform.h"

namespace cotconv {

struct WriteBehind {
  SRWLOCK lock = SRWLOCK_INIT;
  CONDITION_VARIABLE given = CONDITION_VARIABLE_INIT;    // a block, or the end
  CONDITION_VARIABLE written = CONDITION_VARIABLE_INIT;  // the block is done
  // The block handed over; `pending` from the hand-over until it is written.
  FileHandle file;
  const char* data = nullptr;
  std::size_t size = 0;
  bool pending = false;
  DWORD error = 0;  // of the last block written, until it is waited for
  bool ending = false;
  HANDLE thread = nullptr;
};

namespace {

DWORD WINAPI write_given_blocks(void* context) {
  auto& writer = *static_cast<WriteBehind*>(context);
  AcquireSRWLockExclusive(&writer.lock);
  for (;;) {
    while (!writer.pending && !writer.ending)
      SleepConditionVariableSRW(&writer.given, &writer.lock, INFINITE, 0);
    if (!writer.pending) break;
    ReleaseSRWLockExclusive(&writer.lock);
    const DWORD error =
        write_file(writer.file, writer.data, writer.size) ? 0 : GetLastError();
    AcquireSRWLockExclusive(&writer.lock);
    writer.error = error;
    writer.pending = false;
    WakeConditionVariable(&writer.written);
  }
  ReleaseSRWLockExclusive(&writer.lock);
  return 0;
}

// An interrupt's handler removes the temporary output and ends the process,
// the writer with it: its blocks then go to a file that is gone. Without
// the thread the blocks are written in place.
WriteBehind* start_writer() {
  auto* const writer = new (std::nothrow) WriteBehind;
  if (writer == nullptr) return nullptr;
  writer->thread =
      CreateThread(nullptr, 0, write_given_blocks, writer, 0, nullptr);
  return writer;
}

}  // namespace

bool write_behind(WriteBehind*& writer, FileHandle file, const char* data,
                  std::size_t size, bool) {
  if (writer == nullptr) writer = start_writer();
  if (writer == nullptr || writer->thread == nullptr)
    return write_file(file, data, size);
  const int error = wait_written(writer);
  if (error != 0) {
    SetLastError(static_cast<DWORD>(error));
    return false;
  }
  AcquireSRWLockExclusive(&writer->lock);
  writer->file = file;
  writer->data = data;
  writer->size = size;
  writer->pending = true;
  WakeConditionVariable(&writer->given);
  ReleaseSRWLockExclusive(&writer->lock);
  return true;
}

int wait_written(WriteBehind* writer) {
  if (writer == nullptr || writer->thread == nullptr) return 0;
  AcquireSRWLockExclusive(&writer->lock);
  while (writer->pending)
    SleepConditionVariableSRW(&writer->written, &writer->lock, INFINITE, 0);
  const DWORD error = writer->error;
  writer->error = 0;
  ReleaseSRWLockExclusive(&writer->lock);
  return static_cast<int>(error);
}

void end_write_behind(WriteBehind* writer) {
  if (writer == nullptr) return;
  if (writer->thread != nullptr) {
    AcquireSRWLockExclusive(&writer->lock);
    writer->ending = true;
    WakeConditionVariable(&writer->given);
    ReleaseSRWLockExclusive(&writer->lock);
    WaitForSingleObject(writer->thread, INFINITE);
    CloseHandle(writer->thread);
  }
  delete writer;
}

}  // namespace cotconv
