#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <vector>

#include "platform/platform.h"

namespace {

int descriptor(FileHandle file) { return static_cast<int>(file.value); }

}  // namespace

bool open_input_file(const std::string& path, FileHandle& file) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  // open() succeeds on a directory; reading one is not converting a file.
  struct stat status;
  if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
    ::close(fd);
    return false;
  }
  file.value = fd;
  return true;
}

bool create_output_file(const std::string& name, FileHandle& file) {
  const int fd =
      ::open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return false;
  file.value = fd;
  return true;
}

std::ptrdiff_t read_file(FileHandle file, char* buffer, std::size_t size) {
  for (;;) {
    const ssize_t count = ::read(descriptor(file), buffer, size);
    if (count >= 0) return count;
    if (errno != EINTR) return -1;
  }
}

bool write_file(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t count = ::write(descriptor(file), data, size);
    if (count < 0) {
      if (errno == EINTR) continue;
      return false;
    }
    data += count;
    size -= static_cast<std::size_t>(count);
  }
  return true;
}

bool close_file(FileHandle file) { return ::close(descriptor(file)) == 0; }

bool remove_file(const std::string& name) {
  return ::unlink(name.c_str()) == 0;
}

bool existing_file_identity(const std::string& path, FileIdentity& identity) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0 || S_ISDIR(status.st_mode))
    return false;
  identity = FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                          static_cast<std::uint64_t>(status.st_ino)};
  return true;
}

std::string_view directory_separators() { return "/"; }

bool names_existing_entry(const std::string& argument) {
  struct stat status;
  return ::lstat(argument.c_str(), &status) == 0;
}

namespace {

// The one piece of state a signal handler can reach: the name of the output
// being written, or null.
std::atomic<const char*> output_to_remove{nullptr};
static_assert(std::atomic<const char*>::is_always_lock_free);

extern "C" void remove_output_and_end(int signal_number) {
  if (const char* name = output_to_remove.load()) ::unlink(name);
  // The status must show the signal: its default action, once this handler
  // returns and the signal, blocked while it runs, is delivered again.
  ::signal(signal_number, SIG_DFL);
  ::raise(signal_number);
}

}  // namespace

void install_interrupt_handlers() {
  ::signal(SIGPIPE, SIG_IGN);
  for (const int signal_number : {SIGINT, SIGTERM, SIGHUP}) {
    struct sigaction action {};
    action.sa_handler = remove_output_and_end;
    sigemptyset(&action.sa_mask);
    for (const int other : {SIGINT, SIGTERM, SIGHUP})
      sigaddset(&action.sa_mask, other);
    // A signal that the caller set to be ignored (nohup) stays ignored.
    struct sigaction previous {};
    if (::sigaction(signal_number, nullptr, &previous) == 0 &&
        previous.sa_handler == SIG_IGN)
      continue;
    ::sigaction(signal_number, &action, nullptr);
  }
}

void remove_output_on_interrupt(const std::string& name) {
  output_to_remove.store(name.c_str());
}

void keep_output_on_interrupt() { output_to_remove.store(nullptr); }

// The names are read and sorted once, so that the order is the same on every
// file system and files created during the run are not visited.
struct Enumeration {
  std::vector<std::string> names;
  std::size_t next = 0;
};

Enumeration* first_entry(const std::string& mask, std::string& name) {
  const std::size_t slash = mask.find_last_of(directory_separators());
  const std::string directory =
      slash == std::string::npos ? "." : mask.substr(0, slash + 1);
  const std::string pattern =
      slash == std::string::npos ? mask : mask.substr(slash + 1);
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  auto* enumeration = new Enumeration;
  errno = 0;
  while (const dirent* entry = ::readdir(dir)) {
    if (::fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) == 0)
      enumeration->names.emplace_back(entry->d_name);
  }
  const bool failed = errno != 0;
  ::closedir(dir);
  if (failed || enumeration->names.empty()) {
    delete enumeration;
    return nullptr;
  }
  std::sort(enumeration->names.begin(), enumeration->names.end());
  name = enumeration->names[0];
  enumeration->next = 1;
  return enumeration;
}

bool next_entry(Enumeration* enumeration, std::string& name) {
  if (enumeration->next >= enumeration->names.size()) return false;
  name = enumeration->names[enumeration->next++];
  return true;
}

void close_enumeration(Enumeration* enumeration) { delete enumeration; }

bool is_ansi_letter(unsigned char c) { return is_cp1252_letter(c); }

bool is_ansi_letter_or_digit(unsigned char c) {
  return is_cp1252_letter_or_digit(c);
}
