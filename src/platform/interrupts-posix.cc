// The temporary outputs and the interrupts that must not leave them behind,
// on POSIX systems.

#include <errno.h>
#include <fcntl.h>
#include <signal.h>
#include <stdio.h>
#include <stdio_ext.h>
#include <sys/random.h>
#include <time.h>
#include <unistd.h>

#include <atomic>
#include <charconv>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/temporary_name.h"

namespace cotconv {

namespace {

// The signals whose default action ends the process without a chance to
// clean up, and that a user or a system may send to a running converter.
constexpr int kInterrupts[] = {SIGINT,  SIGTERM, SIGHUP,    SIGQUIT, SIGUSR1,
                               SIGUSR2, SIGALRM, SIGVTALRM, SIGPROF};

// The one piece of state a signal handler can reach: the name of the
// temporary output being written, or null.
std::atomic<const char*> output_to_remove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

sigset_t interrupt_set() {
  sigset_t set;
  sigemptyset(&set);
  for (const int signal_number : kInterrupts) sigaddset(&set, signal_number);
  return set;
}

// The seed of a run's temporary names: random bytes from the kernel, asked
// once; failing that, the clock and the process id, which still differ from
// one run to the next.
std::uint64_t temporary_names_seed() {
  std::uint64_t seed = 0;
  if (::getrandom(&seed, sizeof seed, GRND_NONBLOCK) ==
      static_cast<ssize_t>(sizeof seed))
    return seed;
  timespec now{};
  ::clock_gettime(CLOCK_REALTIME, &now);
  return static_cast<std::uint64_t>(now.tv_nsec) ^
         static_cast<std::uint64_t>(now.tv_sec) << 30 ^
         static_cast<std::uint64_t>(::getpid()) << 40;
}

// Makes a file under a temporary name of `names` in `directory` through
// `make`, which returns false with errno set when it cannot; a name that is
// taken, by a leftover or by another run, is passed over for a new one.
template <typename Make>
bool make_under_temporary_name(std::string_view directory,
                               TemporaryNames& names,
                               std::string& temporary_name, Make make) {
  for (unsigned attempt = 0; attempt < 100; ++attempt) {
    // The name is registered before the file exists, so that no moment
    // leaves it behind. An interrupt before the file is made could remove
    // only a file that another run drew the same ten characters for.
    // The text changes only while nothing is registered.
    output_to_remove.store(nullptr);
    temporary_name =
        std::string(directory) +
        temporary_name_to_try(names, attempt, temporary_names_seed);
    output_to_remove.store(temporary_name.c_str());
    if (make(temporary_name.c_str())) return true;
    if (errno != EEXIST) break;
  }
  output_to_remove.store(nullptr);
  return false;
}

// The name under which /proc shows the open file `fd`: the one way to give
// an unnamed file a name without a privilege.
struct ProcName {
  char text[32];
};

ProcName proc_name(int fd) {
  ProcName name{"/proc/self/fd/"};
  const std::size_t prefix = std::strlen(name.text);
  *std::to_chars(name.text + prefix, name.text + sizeof name.text - 1, fd).ptr =
      '\0';
  return name;
}

}  // namespace

bool create_temporary_output(std::string_view directory, TemporaryNames& names,
                             std::string& temporary_name, FileHandle& file) {
  int fd = -1;
  const auto create = [&fd](const char* name) {
    // 0666 less the umask: the permissions of any new file.
    fd = ::open(name, O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    return fd >= 0;
  };
  if (!make_under_temporary_name(directory, names, temporary_name, create))
    return false;
  file.value = fd;
  return true;
}

bool create_unnamed_output(std::string_view directory, TemporaryNames& names,
                           FileHandle& file) {
  using Unnamed = TemporaryNames::Unnamed;
#ifdef O_TMPFILE
  if (names.unnamed == Unnamed::Refused) return false;
  const std::string folder = directory.empty() ? "." : std::string(directory);
  // An unnamed file costs the folder one change, where a temporary name
  // costs it two (the name made, then renamed away): a sixth of a batch of
  // small files on ext4.
  const int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0666);
  // Without /proc (a bare chroot) the file could never be named.
  if (fd >= 0 && names.unnamed == Unnamed::Untried &&
      ::access(proc_name(fd).text, F_OK) == 0)
    names.unnamed = Unnamed::Nameable;
  if (fd >= 0 && names.unnamed == Unnamed::Nameable) {
    file.value = fd;
    return true;
  }
  if (fd >= 0) ::close(fd);
#endif
  names.unnamed = Unnamed::Refused;
  return false;
}

bool name_unnamed_output(FileHandle file, const std::string& output_name,
                         TemporaryNames& names, std::string& temporary_name) {
  const ProcName proc = proc_name(static_cast<int>(file.value));
  const auto link_as = [&proc](const char* name) {
    return ::linkat(AT_FDCWD, proc.text, AT_FDCWD, name, AT_SYMLINK_FOLLOW) ==
           0;
  };
  if (link_as(output_name.c_str())) return true;
  if (errno != EEXIST) return false;
  // Made since the name was checked: the output replaces it as a temporary
  // output would, renamed over it from a temporary name in the same folder.
  const std::string_view directory(output_name.data(),
                                   output_name.rfind('/') + 1);
  if (!make_under_temporary_name(directory, names, temporary_name, link_as))
    return false;
  if (::rename(temporary_name.c_str(), output_name.c_str()) == 0) return true;
  const int error = errno;
  ::unlink(temporary_name.c_str());
  output_to_remove.store(nullptr);
  errno = error;
  return false;
}

bool is_temporary_name(std::string_view name) {
  return name.starts_with(".cotconv-") && name.ends_with(".tmp");
}

namespace {

// The signal that has come, or 0.
std::atomic<int> interrupt_received{0};

// Standard output's bytes that the stream has not received yet (see
// add_unwritten_output): the size is stored after the bytes it covers, so
// that a handler never writes bytes not yet copied.
constexpr std::size_t kUnwrittenCapacity = 1 << 16;
char unwritten_output[kUnwrittenCapacity];
std::atomic<std::size_t> unwritten_size{0};

extern "C" void remove_output_and_end(int signal_number) {
  interrupt_received.store(signal_number);
  if (const char* name = output_to_remove.load()) ::unlink(name);
  // The log must hold the progress line of the file being converted.
  const std::size_t size = unwritten_size.exchange(0);
  for (std::size_t done = 0; done < size;) {
    const ssize_t count =
        ::write(STDOUT_FILENO, unwritten_output + done, size - done);
    if (count <= 0 && errno != EINTR) break;
    if (count > 0) done += static_cast<std::size_t>(count);
  }
  // The status must show the signal: its default action, once the signal,
  // blocked while this handler runs, is let through. The first process of
  // a container ignores it; the run must end all the same.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal_number);
  ::sigprocmask(SIG_UNBLOCK, &set, nullptr);
  ::_exit(128 + signal_number);
}

}  // namespace

void reserve_standard_streams() {
  // Taken in order, each lower one open: /dev/null gets the closed number.
  for (int stream = 0; stream <= 2; ++stream)
    if (::fcntl(stream, F_GETFD) == -1 && errno == EBADF)
      ::open("/dev/null", O_RDONLY);
}

void install_interrupt_handlers() {
  ::signal(SIGPIPE, SIG_IGN);
  // Past a file-size limit the write then fails with EFBIG and is reported.
  ::signal(SIGXFSZ, SIG_IGN);
  for (const int signal_number : kInterrupts) {
    struct sigaction action {};
    action.sa_handler = remove_output_and_end;
    action.sa_mask = interrupt_set();
    // A signal that the caller set to be ignored (nohup) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 &&
        previous.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void keep_output_on_interrupt() { output_to_remove.store(nullptr); }

void end_if_interrupted() {
  if (const int signal_number = interrupt_received.load())
    ::_exit(128 + signal_number);
}

void add_unwritten_output(const char* data, std::size_t size) {
  if (size == 0) return;
  std::size_t held = unwritten_size.load();
  // Past the capacity, the stream has written the start already.
  if (size >= kUnwrittenCapacity) {
    unwritten_size.store(0);
    std::memcpy(unwritten_output, data + size - kUnwrittenCapacity,
                kUnwrittenCapacity);
    unwritten_size.store(kUnwrittenCapacity);
    return;
  }
  if (held + size > kUnwrittenCapacity) {
    keep_unwritten_output(kUnwrittenCapacity - size);
    held = unwritten_size.load();
  }
  std::memcpy(unwritten_output + held, data, size);
  unwritten_size.store(held + size);
}

void keep_unwritten_output(std::size_t unwritten) {
  const std::size_t held = unwritten_size.load();
  if (unwritten >= held) return;
  unwritten_size.store(0);
  std::memmove(unwritten_output, unwritten_output + held - unwritten,
               unwritten);
  unwritten_size.store(unwritten);
}

std::size_t output_bytes_buffered() { return ::__fpending(stdout); }

}  // namespace cotconv
