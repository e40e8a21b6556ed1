// The interrupts that must not leave a temporary output behind, and the log
// they must leave whole, on Windows.

#include "platform/interrupts-win32.h"

#include <stdio.h>
#include <windows.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

namespace cotconv {

SRWLOCK output_lock = SRWLOCK_INIT;
std::wstring output_to_remove;

namespace {

// Set by the handler, which ends the process; the main thread, which goes on
// meanwhile, stops at the next file.
volatile LONG interrupt_received = 0;

// Standard output's bytes that the stream has not received yet (see
// add_unwritten_output), under output_lock.
constexpr std::size_t kUnwrittenCapacity = 1 << 16;
char unwritten_output[kUnwrittenCapacity];
std::size_t unwritten_size = 0;

// Writes the bytes standard output has not received, each line feed as the
// text-mode stream would have written it.
void write_unwritten_output() {
  const HANDLE out = GetStdHandle(STD_OUTPUT_HANDLE);
  DWORD count = 0;
  std::size_t start = 0;
  for (std::size_t at = 0; at <= unwritten_size; ++at) {
    if (at < unwritten_size && unwritten_output[at] != '\n') continue;
    if (at > start &&
        !WriteFile(out, unwritten_output + start,
                   static_cast<DWORD>(at - start), &count, nullptr))
      return;
    if (at < unwritten_size && !WriteFile(out, "\r\n", 2, &count, nullptr))
      return;
    start = at + 1;
  }
}

BOOL WINAPI remove_output_and_end(DWORD) {
  InterlockedExchange(&interrupt_received, 1);
  AcquireSRWLockExclusive(&output_lock);
  // The output was opened with FILE_SHARE_DELETE: it goes when the process
  // closes its handle.
  if (!output_to_remove.empty()) DeleteFileW(output_to_remove.c_str());
  // The log must hold the progress line of the file being converted.
  write_unwritten_output();
  // As the system's own handler would end it, but without the runtime's
  // exit, which could wait for a stream that the main thread holds.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void install_interrupt_handlers() {
  SetConsoleCtrlHandler(remove_output_and_end, TRUE);
}

void keep_output_on_interrupt() {
  AcquireSRWLockExclusive(&output_lock);
  output_to_remove.clear();
  ReleaseSRWLockExclusive(&output_lock);
}

void end_if_interrupted() {
  // The handler holds the lock until it has ended the process.
  if (InterlockedCompareExchange(&interrupt_received, 0, 0) != 0)
    AcquireSRWLockExclusive(&output_lock);
}

void add_unwritten_output(const char* data, std::size_t size) {
  if (size == 0) return;
  AcquireSRWLockExclusive(&output_lock);
  // Past the capacity, the stream has written the start already.
  if (size >= kUnwrittenCapacity) {
    data += size - kUnwrittenCapacity;
    size = kUnwrittenCapacity;
    unwritten_size = 0;
  } else if (unwritten_size + size > kUnwrittenCapacity) {
    const std::size_t kept = kUnwrittenCapacity - size;
    std::memmove(unwritten_output, unwritten_output + unwritten_size - kept,
                 kept);
    unwritten_size = kept;
  }
  std::memcpy(unwritten_output + unwritten_size, data, size);
  unwritten_size += size;
  ReleaseSRWLockExclusive(&output_lock);
}

void keep_unwritten_output(std::size_t unwritten) {
  AcquireSRWLockExclusive(&output_lock);
  if (unwritten < unwritten_size) {
    std::memmove(unwritten_output,
                 unwritten_output + unwritten_size - unwritten, unwritten);
    unwritten_size = unwritten;
  }
  ReleaseSRWLockExclusive(&output_lock);
}

std::size_t output_bytes_buffered() {
#ifdef _UCRT
  return static_cast<std::size_t>(-1);  // the stream's buffer is hidden
#else
  // The C runtime translates the line feeds as it writes the buffer.
  return stdout->_base == nullptr
             ? 0
             : static_cast<std::size_t>(stdout->_ptr - stdout->_base);
#endif
}
}  // namespace cotconv
