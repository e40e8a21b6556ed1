#define _CRT_RAND_S  // rand_s, from the system's random number generator
#include <stdlib.h>
#include <windows.h>

#include <string>
#include <utility>

#include "platform/interrupts-win32.h"
#include "platform/platform.h"
#include "platform/temporary_name.h"
#include "platform/wide-win32.h"
#include "text/ansi_letters.h"

namespace cotconv {

namespace {

HANDLE handle_of(FileHandle file) {
  return reinterpret_cast<HANDLE>(file.value);
}

bool store_handle(HANDLE handle, FileHandle& file) {
  if (handle == INVALID_HANDLE_VALUE) return false;
  file.value = reinterpret_cast<std::intptr_t>(handle);
  return true;
}

// Opens a file only to ask what it is; any access right is enough.
HANDLE open_for_query(const std::string& path) {
  return CreateFileW(system_path(path).c_str(), 0,
                     FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                     nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS,
                     nullptr);
}

}  // namespace

InputOpening open_input_file(const std::string& path, FileHandle& file,
                             InputStatus& input, bool identity_wanted) {
  input = InputStatus{};  // the size would take a call of its own
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened: ask
  // what it is first, so that a directory is not reported as a file that
  // cannot be opened.
  const std::wstring name = system_path(path);
  const DWORD attributes = GetFileAttributesW(name.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return InputOpening::Directory;
  if (!store_handle(
          CreateFileW(name.c_str(), GENERIC_READ,
                      FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                      OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
          file))
    return InputOpening::Failed;
  if (identity_wanted)
    input.identity_known = open_file_identity(file, input.identity);
  return InputOpening::Opened;
}

namespace {

// The seed of a run's temporary names, from the system's generator, asked
// once; failing that, the clock and the process id, which still differ from
// one run to the next.
std::uint64_t temporary_names_seed() {
  unsigned low = 0;
  unsigned high = 0;
  if (rand_s(&low) == 0 && rand_s(&high) == 0)
    return std::uint64_t{high} << 32 | low;
  LARGE_INTEGER now{};
  QueryPerformanceCounter(&now);
  return static_cast<std::uint64_t>(now.QuadPart) ^
         std::uint64_t{GetCurrentProcessId()} << 40;
}

}  // namespace

bool create_temporary_output(std::string_view directory, TemporaryNames& names,
                             std::string& temporary_name, FileHandle& file) {
  // Under the lock, an interrupt either comes before the file exists or
  // finds its name registered.
  AcquireSRWLockExclusive(&output_lock);
  HANDLE handle = INVALID_HANDLE_VALUE;
  std::wstring wide_name;
  // A name that is taken, by a leftover or by another run, is passed over
  // for a new one.
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE;
       ++attempt) {
    temporary_name =
        std::string(directory) +
        temporary_name_to_try(names, attempt, temporary_names_seed);
    wide_name = system_path(temporary_name);
    // FILE_SHARE_DELETE lets the interrupt handler remove it while open.
    handle = CreateFileW(wide_name.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      break;
  }
  const DWORD error = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) output_to_remove = std::move(wide_name);
  ReleaseSRWLockExclusive(&output_lock);
  SetLastError(error);
  return store_handle(handle, file);
}

// Windows has no file without a name: a file is named at its creation, and
// one deleted while open keeps its name until closed.
bool create_unnamed_output(std::string_view, TemporaryNames& names,
                           FileHandle&) {
  names.unnamed = TemporaryNames::Unnamed::Refused;
  return false;
}

bool name_unnamed_output(FileHandle, const std::string&, TemporaryNames&,
                         std::string&) {
  SetLastError(ERROR_NOT_SUPPORTED);
  return false;
}

bool is_temporary_name(std::string_view name) {
  return name.starts_with(".cotconv-") && name.ends_with(".tmp");
}

bool replace_output(const std::string& temporary_name,
                    const std::string& output_name) {
  // Windows refuses to replace a read-only file; some of its emulations
  // do not, and the user's "keep this one" must hold on them too.
  const std::wstring from = system_path(temporary_name);
  const std::wstring to = system_path(output_name);
  const DWORD attributes = GetFileAttributesW(to.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_READONLY)) {
    SetLastError(ERROR_ACCESS_DENIED);
    return false;
  }
  // Another process may have the file open for a moment (a second run
  // replacing it too, a virus scanner): such a refusal is tried again for
  // half a second before it counts.
  DWORD error = ERROR_SUCCESS;
  for (int attempt = 0; attempt < 20; ++attempt) {
    if (attempt > 0) Sleep(25);
    if (MoveFileExW(from.c_str(), to.c_str(), MOVEFILE_REPLACE_EXISTING))
      return true;
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
  }
  // A file that another program holds may be refused as access denied:
  // opening the file shows whether it is in use.
  if (error == ERROR_ACCESS_DENIED) {
    const HANDLE held = CreateFileW(
        to.c_str(), DELETE,
        FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
        OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    const DWORD held_error = GetLastError();
    if (held != INVALID_HANDLE_VALUE) CloseHandle(held);
    if (held == INVALID_HANDLE_VALUE && held_error == ERROR_SHARING_VIOLATION) {
      SetLastError(ERROR_SHARING_VIOLATION);
      return false;
    }
  }
  SetLastError(error);
  return false;
}

std::ptrdiff_t read_file(FileHandle file, char* buffer, std::size_t size) {
  DWORD count = 0;
  const DWORD wanted =
      size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
  if (!ReadFile(handle_of(file), buffer, wanted, &count, nullptr)) return -1;
  return static_cast<std::ptrdiff_t>(count);
}

bool write_file(FileHandle file, const char* data, std::size_t size) {
  while (size > 0) {
    const DWORD wanted =
        size > 0x40000000 ? 0x40000000 : static_cast<DWORD>(size);
    DWORD count = 0;
    if (!WriteFile(handle_of(file), data, wanted, &count, nullptr))
      return false;
    if (count == 0) {  // would be retried for ever
      SetLastError(ERROR_WRITE_FAULT);
      return false;
    }
    data += count;
    size -= count;
  }
  return true;
}

bool close_file(FileHandle file) { return CloseHandle(handle_of(file)) != 0; }

bool remove_file(const std::string& name) {
  return DeleteFileW(system_path(name).c_str()) != 0;
}

namespace {

FileIdentity identity_of(const BY_HANDLE_FILE_INFORMATION& information) {
  return FileIdentity{information.dwVolumeSerialNumber,
                      std::uint64_t{information.nFileIndexHigh} << 32 |
                          information.nFileIndexLow};
}

}  // namespace

IdentityQuery existing_file_identity(const std::string& path,
                                     FileIdentity& identity) {
  const HANDLE handle = open_for_query(path);
  if (handle == INVALID_HANDLE_VALUE) {
    const DWORD error = GetLastError();
    return error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND
               ? IdentityQuery::NoFile
               : IdentityQuery::Unknown;
  }
  BY_HANDLE_FILE_INFORMATION information;
  IdentityQuery query = IdentityQuery::Unknown;
  // A name such as nul.prn or con.prn opens a device whatever its
  // extension.
  if (GetFileType(handle) != FILE_TYPE_DISK) {
    query = IdentityQuery::Device;
  } else if (GetFileInformationByHandle(handle, &information)) {
    query = (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY)
                ? IdentityQuery::Directory
                : IdentityQuery::Known;
    if (query == IdentityQuery::Known) identity = identity_of(information);
  }
  CloseHandle(handle);
  return query;
}

bool open_file_identity(FileHandle file, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!GetFileInformationByHandle(handle_of(file), &information)) return false;
  identity = identity_of(information);
  return true;
}

// A drive's ':' ends the directory part as a backslash does: c:*.txt reads
// from the current directory of drive c.
std::string_view directory_separators() { return "\\/:"; }

bool names_existing_entry(const std::string& argument) {
  return GetFileAttributesW(system_path(argument).c_str()) !=
         INVALID_FILE_ATTRIBUTES;
}

void reserve_standard_streams() {}

namespace {

bool stream_file(DWORD stream, FileIdentity& identity) {
  const HANDLE handle = GetStdHandle(stream);
  BY_HANDLE_FILE_INFORMATION information;
  if (handle == nullptr || handle == INVALID_HANDLE_VALUE ||
      GetFileType(handle) != FILE_TYPE_DISK ||
      !GetFileInformationByHandle(handle, &information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  identity = identity_of(information);
  return true;
}

}  // namespace

StreamFiles standard_stream_files() {
  StreamFiles files;
  files.output_is_file = stream_file(STD_OUTPUT_HANDLE, files.output);
  files.error_is_file = stream_file(STD_ERROR_HANDLE, files.error);
  return files;
}

struct Enumeration {
  HANDLE handle;
  WIN32_FIND_DATAW data;
};

Enumeration* first_entry(const std::string& mask, std::string& name,
                         EnumerationStart& start) {
  auto* enumeration = new Enumeration;
  enumeration->handle =
      FindFirstFileW(system_path(mask).c_str(), &enumeration->data);
  if (enumeration->handle == INVALID_HANDLE_VALUE) {
    // The directory was read when the only trouble is that nothing matches.
    start = GetLastError() == ERROR_FILE_NOT_FOUND ||
                    GetLastError() == ERROR_NO_MORE_FILES
                ? EnumerationStart::NoMatch
                : EnumerationStart::Unreadable;
    delete enumeration;
    return nullptr;
  }
  name = utf8_text(enumeration->data.cFileName);
  start = EnumerationStart::Found;
  return enumeration;
}

bool find_name_ignoring_case(const std::string&, const std::string&,
                             std::string&) {
  return false;  // the enumeration already ignores case
}

bool next_entry(Enumeration* enumeration, std::string& name) {
  if (!FindNextFileW(enumeration->handle, &enumeration->data)) return false;
  name = utf8_text(enumeration->data.cFileName);
  return true;
}

void close_enumeration(Enumeration* enumeration) {
  FindClose(enumeration->handle);
  delete enumeration;
}

bool is_ansi_letter(unsigned char c) {
  return IsCharAlphaA(static_cast<CHAR>(c)) != 0;
}

bool is_ansi_letter_or_digit(unsigned char c) {
  return IsCharAlphaNumericA(static_cast<CHAR>(c)) != 0;
}

}  // namespace cotconv
