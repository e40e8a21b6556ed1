#include <langinfo.h>
#include <locale.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "platform/platform.h"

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

bool write_console_text(StandardStream, std::string_view) { return false; }

bool prompt_follows_output() { return ::isatty(STDOUT_FILENO) == 1; }

bool alone_on_own_console() { return false; }
