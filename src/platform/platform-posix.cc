#include <dirent.h>
#include <errno.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "platform/platform.h"
#include "text/ansi_letters.h"
#include "text/code_page.h"

namespace cotconv {

namespace {

int descriptor(FileHandle file) { return static_cast<int>(file.value); }

}  // namespace

namespace {

FileIdentity identity_of(const struct stat& status) {
  return FileIdentity{static_cast<std::uint64_t>(status.st_dev),
                      static_cast<std::uint64_t>(status.st_ino)};
}

}  // namespace

InputOpening open_input_file(const std::string& path, FileHandle& file,
                             InputStatus& input, bool /*identity_wanted*/) {
  const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return InputOpening::Failed;
  // open() succeeds on a directory; reading one is not converting a file.
  // The same status gives the size, which saves the read that would only
  // find the end, and the identity, which the checks of the output's name
  // and of the run's own log then need not ask.
  struct stat status;
  const bool known = ::fstat(fd, &status) == 0;
  if (!known || S_ISDIR(status.st_mode)) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return known ? InputOpening::Directory : InputOpening::Failed;
  }
  file.value = fd;
  input.identity = identity_of(status);
  input.identity_known = true;
  // A size of 0 does not mean the file is empty: the kernel's own files
  // (/proc, /sys) report 0 whatever they hold.
  input.size = S_ISREG(status.st_mode) && status.st_size > 0
                   ? static_cast<std::int64_t>(status.st_size)
                   : -1;
  return InputOpening::Opened;
}

bool replace_output(const std::string& temporary_name,
                    const std::string& output_name) {
  return ::rename(temporary_name.c_str(), output_name.c_str()) == 0;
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
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) {
      // A write that writes nothing would be retried for ever.
      if (count == 0) errno = EIO;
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

int last_system_error() { return errno; }

SystemErrorKind classify_system_error(int error) {
  switch (error) {
    case EACCES:
    case EPERM:
      return SystemErrorKind::AccessDenied;
    case ENOENT:
    case ENOTDIR:
      return SystemErrorKind::NotFound;
    case ENOSPC:
      return SystemErrorKind::DiskFull;
    case EROFS:
      return SystemErrorKind::ReadOnlyMedium;
    case EFBIG:
      return SystemErrorKind::TooLarge;
    case ETXTBSY:  // a program being run cannot be written
      return SystemErrorKind::InUse;
    case EIO:
      return SystemErrorKind::InputOutput;
    case EXDEV:
      return SystemErrorKind::OtherDevice;
    case EMFILE:
    case ENFILE:
      return SystemErrorKind::TooManyOpen;
    case ENAMETOOLONG:
      return SystemErrorKind::NameTooLong;
    case ELOOP:
      return SystemErrorKind::LinkLoop;
    case EDQUOT:
      return SystemErrorKind::QuotaExceeded;
    case EBUSY:
      return SystemErrorKind::Busy;
    default:
      return SystemErrorKind::Other;
  }
}

IdentityQuery existing_file_identity(const std::string& path,
                                     FileIdentity& identity) {
  struct stat status;
  if (::stat(path.c_str(), &status) != 0)
    return errno == ENOENT || errno == ENOTDIR ? IdentityQuery::NoFile
                                               : IdentityQuery::Unknown;
  if (S_ISDIR(status.st_mode)) return IdentityQuery::Directory;
  identity = identity_of(status);
  return IdentityQuery::Known;
}

bool open_file_identity(FileHandle file, FileIdentity& identity) {
  struct stat status;
  if (::fstat(descriptor(file), &status) != 0) return false;
  identity = identity_of(status);
  return true;
}

std::string_view directory_separators() { return "/"; }

bool names_existing_entry(const std::string& argument) {
  struct stat status;
  return ::lstat(argument.c_str(), &status) == 0;
}

StreamFiles standard_stream_files() {
  StreamFiles files;
  struct stat status;
  // Asked without opening anything: the descriptors are the streams'.
  if (::fstatat(STDOUT_FILENO, "", &status, AT_EMPTY_PATH) == 0 &&
      S_ISREG(status.st_mode)) {
    files.output_is_file = true;
    files.output = identity_of(status);
  }
  if (::fstatat(STDERR_FILENO, "", &status, AT_EMPTY_PATH) == 0 &&
      S_ISREG(status.st_mode)) {
    files.error_is_file = true;
    files.error = identity_of(status);
  }
  return files;
}

// The names are read and sorted once, so that the order is the same on every
// file system and files created during the run are not visited. A folder of
// many files keeps a few bytes for each: the names one after the other,
// each ended by a NUL, and where each starts, in their order.
struct Enumeration {
  std::string names;
  std::vector<std::size_t> order;
  std::size_t next = 0;
};

Enumeration* first_entry(const std::string& mask, std::string& name,
                         EnumerationStart& start) {
  const std::size_t slash = mask.find_last_of(directory_separators());
  const std::string directory =
      slash == std::string::npos ? "." : mask.substr(0, slash + 1);
  const std::string pattern =
      slash == std::string::npos ? mask : mask.substr(slash + 1);
  start = EnumerationStart::Unreadable;
  DIR* dir = ::opendir(directory.c_str());
  if (dir == nullptr) return nullptr;
  // A memory shortage while the names are read leaves neither behind.
  const std::unique_ptr<DIR, int (*)(DIR*)> closing(dir, ::closedir);
  auto enumeration = std::make_unique<Enumeration>();
  bool failed = false;
  for (;;) {
    // readdir() returns null both at the end and on a failure: only errno
    // says which.
    errno = 0;
    const dirent* entry = ::readdir(dir);
    if (entry == nullptr) {
      failed = errno != 0;
      break;
    }
    const int matched = ::fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD);
    if (matched == 0) {
      enumeration->order.push_back(enumeration->names.size());
      enumeration->names.append(entry->d_name, std::strlen(entry->d_name) + 1);
    } else if (matched != FNM_NOMATCH) {
      failed = true;  // the names it could not judge are not known
      break;
    }
  }
  if (failed || enumeration->order.empty()) {
    if (!failed) start = EnumerationStart::NoMatch;
    return nullptr;
  }
  const char* names = enumeration->names.c_str();
  std::sort(enumeration->order.begin(), enumeration->order.end(),
            [names](std::size_t a, std::size_t b) {
              return std::strcmp(names + a, names + b) < 0;
            });
  name = names + enumeration->order[0];
  enumeration->next = 1;
  start = EnumerationStart::Found;
  return enumeration.release();
}

bool find_name_ignoring_case(const std::string& directory,
                             const std::string& pattern, std::string& name) {
  DIR* dir = ::opendir(directory.empty() ? "." : directory.c_str());
  if (dir == nullptr) return false;
  std::vector<std::string> names;
  while (const dirent* entry = ::readdir(dir)) {
    const std::string_view entry_name = entry->d_name;
    if (entry_name != "." && entry_name != ".." &&
        ::fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD | FNM_CASEFOLD) ==
            0 &&
        ::fnmatch(pattern.c_str(), entry->d_name, FNM_PERIOD) != 0)
      names.emplace_back(entry_name);
  }
  ::closedir(dir);
  if (names.empty()) return false;
  name = *std::min_element(names.begin(), names.end());
  return true;
}

bool next_entry(Enumeration* enumeration, std::string& name) {
  if (enumeration->next >= enumeration->order.size()) return false;
  name = enumeration->names.c_str() + enumeration->order[enumeration->next++];
  return true;
}

void close_enumeration(Enumeration* enumeration) { delete enumeration; }

bool is_ansi_letter(unsigned char c) { return is_cp1252_letter(c); }

bool is_ansi_letter_or_digit(unsigned char c) {
  return is_cp1252_letter_or_digit(c);
}

}  // namespace cotconv
