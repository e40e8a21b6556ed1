// The files that outputs replace, on Linux: held open across the rename and
// closed by helper threads where the last close waits on the disk.

#include <fcntl.h>
#include <linux/magic.h>
#include <pthread.h>
#include <signal.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <new>

#include "platform/platform.h"

namespace cotconv {

namespace {

// Four helpers overlap the waits enough that a run over 5,000 outputs on
// ext4 no longer waits on them (bench/README.md); more gained nothing.
constexpr int kHelpers = 4;
// The descriptors waiting for a helper: the run holds no more open files
// than this however many it replaces.
constexpr std::size_t kWaiting = 64;

}  // namespace

struct ReplacedFiles {
  // The file system of the last file held, and whether releasing a file
  // there waits: asked once for each file system met.
  std::uint64_t volume = 0;
  bool volume_known = false;
  bool waits = false;
  // The helpers and the files they are to close, in the order given.
  pthread_mutex_t lock = PTHREAD_MUTEX_INITIALIZER;
  pthread_cond_t given = PTHREAD_COND_INITIALIZER;  // a file, or the end
  pthread_cond_t room = PTHREAD_COND_INITIALIZER;
  int waiting[kWaiting];
  std::size_t first = 0;
  std::size_t count = 0;
  // Waking a thread is a system call: only one that waits is woken.
  int idle = 0;            // helpers waiting for a file
  bool run_waits = false;  // the run waits for room
  bool ending = false;
  pthread_t helpers[kHelpers];
  int started = 0;
  bool start_tried = false;
};

namespace {

extern "C" void* close_given_files(void* context) {
  auto& files = *static_cast<ReplacedFiles*>(context);
  ::pthread_mutex_lock(&files.lock);
  for (;;) {
    while (files.count == 0 && !files.ending) {
      ++files.idle;
      ::pthread_cond_wait(&files.given, &files.lock);
      --files.idle;
    }
    if (files.count == 0) break;
    const int fd = files.waiting[files.first];
    files.first = (files.first + 1) % kWaiting;
    --files.count;
    if (files.run_waits) ::pthread_cond_signal(&files.room);
    ::pthread_mutex_unlock(&files.lock);
    // Only a name that is gone was held: nothing is lost if this fails.
    ::close(fd);
    ::pthread_mutex_lock(&files.lock);
  }
  ::pthread_mutex_unlock(&files.lock);
  return nullptr;
}

// The helpers take no signal: an interrupt must reach the thread that
// writes the outputs, whose temporary output its handler removes, and which
// must not go on meanwhile. Without any helper the run closes its files
// itself.
void start_helpers(ReplacedFiles& files) {
  files.start_tried = true;
  sigset_t all, previous;
  ::sigfillset(&all);
  ::pthread_sigmask(SIG_SETMASK, &all, &previous);
  while (files.started < kHelpers &&
         ::pthread_create(&files.helpers[files.started], nullptr,
                          close_given_files, &files) == 0)
    ++files.started;
  ::pthread_sigmask(SIG_SETMASK, &previous, nullptr);
}

// ext4 frees a replaced file's blocks at its last close, waiting for the
// journal and for the writeback of its data, which a run over the outputs
// of the run before finds still under way. On tmpfs the threads would cost
// more than they save.
bool release_waits(const std::string& name) {
  struct statfs status;
  return ::statfs(name.c_str(), &status) == 0 &&
         status.f_type == EXT4_SUPER_MAGIC;
}

}  // namespace

FileHandle hold_replaced_file(ReplacedFiles*& files, const std::string& name,
                              const FileIdentity& identity) {
  if (files == nullptr) files = new (std::nothrow) ReplacedFiles;
  if (files == nullptr) return FileHandle{};
  if (!files->volume_known || files->volume != identity.volume) {
    files->volume = identity.volume;
    files->volume_known = true;
    files->waits = release_waits(name);
  }
  if (!files->waits) return FileHandle{};
  if (!files->start_tried) start_helpers(*files);
  if (files->started == 0) return FileHandle{};
  // The entry itself, whatever it is, needing no right to read it: the
  // rename replaces the entry, a symbolic link and not its target.
  const int fd = ::open(name.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC);
  return FileHandle{fd};
}

void release_replaced_file(ReplacedFiles* files, FileHandle held) {
  if (held.value == -1) return;
  const int fd = static_cast<int>(held.value);
  ::pthread_mutex_lock(&files->lock);
  while (files->count == kWaiting) {
    files->run_waits = true;
    ::pthread_cond_wait(&files->room, &files->lock);
    files->run_waits = false;
  }
  files->waiting[(files->first + files->count) % kWaiting] = fd;
  ++files->count;
  if (files->idle > 0) ::pthread_cond_signal(&files->given);
  ::pthread_mutex_unlock(&files->lock);
}

void end_replaced_files(ReplacedFiles* files) {
  if (files == nullptr) return;
  ::pthread_mutex_lock(&files->lock);
  files->ending = true;
  ::pthread_cond_broadcast(&files->given);
  ::pthread_mutex_unlock(&files->lock);
  for (int i = 0; i < files->started; ++i)
    ::pthread_join(files->helpers[i], nullptr);
  delete files;
}

}  // namespace cotconv
