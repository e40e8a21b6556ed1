#include <langinfo.h>
#include <locale.h>
#include <sys/stat.h>
#include <unistd.h>
#ifdef __linux__
#include <linux/kcmp.h>
#include <sys/syscall.h>
#endif

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/platform.h"

namespace cotconv {

bool locale_wants_utf8() {
  // The program's matching and classification stay those of the C locale:
  // the environment's locale is taken only long enough to ask its character
  // set.
  const char* current = ::setlocale(LC_CTYPE, nullptr);
  const std::string previous = current != nullptr ? current : "C";
  if (::setlocale(LC_CTYPE, "") == nullptr) return false;
  const bool utf8 = std::strcmp(::nl_langinfo(CODESET), "UTF-8") == 0;
  ::setlocale(LC_CTYPE, previous.c_str());
  return utf8;
}

bool takes_console_text(StandardStream) { return false; }

bool error_joins_output() {
  struct stat out;
  struct stat err;
  if (::fstat(STDOUT_FILENO, &out) != 0 || ::fstat(STDERR_FILENO, &err) != 0 ||
      out.st_dev != err.st_dev || out.st_ino != err.st_ino)
    return false;
  // A terminal, a pipe or a device keeps no position of its own per opening;
  // a file opened twice does, and its two streams would overwrite each
  // other as they do now.
  if (!S_ISREG(out.st_mode)) return true;
#ifdef __linux__
  const pid_t self = ::getpid();
  return ::syscall(SYS_kcmp, self, self, KCMP_FILE, STDOUT_FILENO,
                   STDERR_FILENO) == 0;
#else
  return false;
#endif
}

bool write_console_text(StandardStream, std::string_view) { return false; }

bool prompt_follows_output() { return ::isatty(STDOUT_FILENO) == 1; }

bool alone_on_own_console() { return false; }

// The names and the messages are bytes already, as the system has them.
std::vector<std::string> program_arguments(int argc, const char* const* argv) {
  return std::vector<std::string>(argv, argv + argc);
}

std::string current_directory() {
  std::string directory(256, '\0');
  while (::getcwd(directory.data(), directory.size()) == nullptr) {
    if (errno != ERANGE) return std::string();
    directory.resize(directory.size() * 2);
  }
  directory.resize(std::strlen(directory.c_str()));
  return directory;
}

std::string_view redirected_text(std::string_view text, std::string&) {
  return text;
}

void discard_typed_input() {}

}  // namespace cotconv
