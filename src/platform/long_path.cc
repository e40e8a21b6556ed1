#include "platform/long_path.h"

namespace cotconv {

namespace {

bool in_system_namespace(std::wstring_view path) {
  return path.starts_with(L"\\\\?\\") || path.starts_with(L"\\\\.\\") ||
         path.starts_with(L"//?/") || path.starts_with(L"//./");
}

}  // namespace

std::wstring long_path_form(std::wstring_view path,
                            std::wstring_view full_path) {
  if (full_path.size() <= kLongestOrdinaryPath || in_system_namespace(path) ||
      in_system_namespace(full_path))
    return std::wstring(path);
  std::wstring full(full_path);
  for (wchar_t& c : full)
    if (c == L'/') c = L'\\';
  if (full.starts_with(L"\\\\")) return L"\\\\?\\UNC\\" + full.substr(2);
  // Only a drive's absolute path has a \\?\ form of its own; anything
  // else the system would not have given as a full path.
  if (full.size() < 3 || full[1] != L':' || full[2] != L'\\')
    return std::wstring(path);
  return L"\\\\?\\" + full;
}

}  // namespace cotconv
