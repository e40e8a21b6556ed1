#ifndef COTCONV_PLATFORM_LONG_PATH_H
#define COTCONV_PLATFORM_LONG_PATH_H

// How a Windows path reaches the wide-character file calls past MAX_PATH.
// Pure text handling, with no system call, so that it is tested on every
// platform.

#include <string>
#include <string_view>

namespace cotconv {

// The longest full path that every wide-character file call takes in its
// ordinary form: MAX_PATH (260) less its terminating null and the 12
// characters that a directory's path must leave for an 8.3 name.
inline constexpr std::size_t kLongestOrdinaryPath = 247;

// The form of `path` to hand to the file calls, given `full_path`, the full
// path that the system makes of it (GetFullPathNameW): `path` itself while
// `full_path` is short enough, or already names the system's own namespace
// (\\?\, \\.\); otherwise `full_path` in the \\?\ form, which passes any
// length but takes the path as written (hence the full one, with its
// separators as backslashes): \\?\c:\... for a drive, \\?\UNC\server\...
// for a share. Never fails; an empty `full_path` gives `path`.
std::wstring long_path_form(std::wstring_view path,
                            std::wstring_view full_path);

}  // namespace cotconv

#endif
