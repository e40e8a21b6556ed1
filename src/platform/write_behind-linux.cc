// Large outputs on Linux: a thread of its own writes each block while the
// run fills the next, one block at a time and in the order given.

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/vfs.h>

#include <cerrno>
#include <new>

#include "platform/platform.h"

namespace cotconv {

struct WriteBehind {
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t given = PTHREAD_COND_INITIALIZER;    // a block, or the end
  pthread_cond_t written = PTHREAD_COND_INITIALIZER;  // the block is done
  // The block handed over; `pending` from the hand-over until it is written.
  FileHandle file;
  const char* data = nullptr;
  std::size_t size = 0;
  bool replaces = false;
  bool pending = false;
  int error = 0;  // of the last block written, until it is waited for
  bool ending = false;
  bool started = false;
  pthread_t thread;
};

namespace {

// ext4 writes a file's data out before a rename puts it in the place of
// another, and the run would wait for all of it then: its write-out is
// begun here instead, block by block, away from the run's path. A new name
// waits for nothing, and its data is left to the system.
void begin_write_out(int fd) {
  struct statfs status;
  if (::fstatfs(fd, &status) == 0 && status.f_type == EXT4_SUPER_MAGIC)
    ::sync_file_range(fd, 0, 0, SYNC_FILE_RANGE_WRITE);
}

extern "C" void* write_given_blocks(void* context) {
  auto& writer = *static_cast<WriteBehind*>(context);
  ::pthread_mutex_lock(&writer.lock);
  for (;;) {
    while (!writer.pending && !writer.ending)
      ::pthread_cond_wait(&writer.given, &writer.lock);
    if (!writer.pending) break;
    ::pthread_mutex_unlock(&writer.lock);
    const int error =
        write_file(writer.file, writer.data, writer.size) ? 0 : errno;
    // Only a hint: its failure changes nothing of what is written.
    if (error == 0 && writer.replaces)
      begin_write_out(static_cast<int>(writer.file.value));
    ::pthread_mutex_lock(&writer.lock);
    writer.error = error;
    writer.pending = false;
    ::pthread_cond_signal(&writer.written);
  }
  ::pthread_mutex_unlock(&writer.lock);
  return nullptr;
}

// The writer takes no signal: an interrupt must reach the run's thread,
// whose handler removes the temporary output; the writer's blocks then go
// to a file that is gone. Without the thread the blocks are written in
// place.
WriteBehind* start_writer() {
  auto* const writer = new (std::nothrow) WriteBehind;
  if (writer == nullptr) return nullptr;
  sigset_t all, previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  writer->started = ::pthread_create(&writer->thread, nullptr,
                                     write_given_blocks, writer) == 0;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
  return writer;
}

}  // namespace

bool write_behind(WriteBehind*& writer, FileHandle file, const char* data,
                  std::size_t size, bool replaces) {
  if (writer == nullptr) writer = start_writer();
  if (writer == nullptr || !writer->started)
    return write_file(file, data, size);
  const int error = wait_written(writer);
  if (error != 0) {
    errno = error;
    return false;
  }
  ::pthread_mutex_lock(&writer->lock);
  writer->file = file;
  writer->data = data;
  writer->size = size;
  writer->replaces = replaces;
  writer->pending = true;
  ::pthread_cond_signal(&writer->given);
  ::pthread_mutex_unlock(&writer->lock);
  return true;
}

int wait_written(WriteBehind* writer) {
  if (writer == nullptr || !writer->started) return 0;
  ::pthread_mutex_lock(&writer->lock);
  while (writer->pending) ::pthread_cond_wait(&writer->written, &writer->lock);
  const int error = writer->error;
  writer->error = 0;
  ::pthread_mutex_unlock(&writer->lock);
  return error;
}

void end_write_behind(WriteBehind* writer) {
  if (writer == nullptr) return;
  if (writer->started) {
    ::pthread_mutex_lock(&writer->lock);
    writer->ending = true;
    ::pthread_cond_signal(&writer->given);
    ::pthread_mutex_unlock(&writer->lock);
    ::pthread_join(writer->thread, nullptr);
  }
  delete writer;
}

}  // namespace cotconv
