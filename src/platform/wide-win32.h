#ifndef COTCONV_PLATFORM_WIDE_WIN32_H
#define COTCONV_PLATFORM_WIDE_WIN32_H

// The one place where the program's names, held in UTF-8, become the UTF-16
// of the wide-character calls and back; the rest of the program never sees
// UTF-16.

#include <string>
#include <string_view>

namespace cotconv {

std::wstring wide_text(std::string_view utf8);
std::string utf8_text(std::wstring_view wide);

// `path` as the wide-character file calls take it, in the \\?\ form when it
// is too long for the ordinary one (long_path_form).
std::wstring system_path(std::string_view path);

}  // namespace cotconv

#endif
