#include <windows.h>

#include <string>

#include "platform/platform.h"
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
  return CreateFileA(
      path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

InputOpening open_input_file(const std::string& path, FileHandle& file,
                             std::int64_t& size) {
  size = -1;  // asking for it would take a call of its own
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened: ask
  // what it is first, so that a directory is not reported as a file that
  // cannot be opened.
  const DWORD attributes = GetFileAttributesA(path.c_str());
  if (attributes != INVALID_FILE_ATTRIBUTES &&
      (attributes & FILE_ATTRIBUTE_DIRECTORY))
    return InputOpening::Directory;
  return store_handle(
             CreateFileA(path.c_str(), GENERIC_READ,
                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                         OPEN_EXISTING, FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
             file)
             ? InputOpening::Opened
             : InputOpening::Failed;
}

namespace {

// The console's handler runs on a thread of its own: the name of the
// temporary output being written is shared under a lock, which the handler
// keeps until the process ends so that no later output is begun meanwhile.
SRWLOCK output_lock = SRWLOCK_INIT;
std::string output_to_remove;

// An extension of its own keeps the name out of masks such as *.prn and
// *.txt; the process id keeps two runs in one folder apart.
std::string temporary_name_for(unsigned attempt) {
  return ".cotconv-" + std::to_string(GetCurrentProcessId()) + "-" +
         std::to_string(attempt) + ".tmp";
}

}  // namespace

bool create_temporary_output(std::string_view directory,
                             std::string& temporary_name, FileHandle& file) {
  // Under the lock, an interrupt either comes before the file exists or
  // finds its name registered.
  AcquireSRWLockExclusive(&output_lock);
  HANDLE handle = INVALID_HANDLE_VALUE;
  // A name left by a process that was killed, whose id is now ours, is
  // passed over.
  for (unsigned attempt = 0; attempt < 100 && handle == INVALID_HANDLE_VALUE;
       ++attempt) {
    temporary_name = std::string(directory) + temporary_name_for(attempt);
    // FILE_SHARE_DELETE lets the interrupt handler remove it while open.
    handle = CreateFileA(temporary_name.c_str(), GENERIC_WRITE,
                         FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
                         CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (handle == INVALID_HANDLE_VALUE && GetLastError() != ERROR_FILE_EXISTS &&
        GetLastError() != ERROR_ALREADY_EXISTS)
      break;
  }
  const DWORD error = GetLastError();
  if (handle != INVALID_HANDLE_VALUE) output_to_remove = temporary_name;
  ReleaseSRWLockExclusive(&output_lock);
  SetLastError(error);
  return store_handle(handle, file);
}

bool is_temporary_name(std::string_view name) {
  return name.starts_with(".cotconv-") && name.ends_with(".tmp");
}

bool replace_output(const std::string& temporary_name,
                    const std::string& output_name) {
  // Windows refuses to replace a read-only file; some of its emulations
  // do not, and the user's "keep this one" must hold on them too.
  const DWORD attributes = GetFileAttributesA(output_name.c_str());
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
    if (MoveFileExA(temporary_name.c_str(), output_name.c_str(),
                    MOVEFILE_REPLACE_EXISTING))
      return true;
    error = GetLastError();
    if (error != ERROR_ACCESS_DENIED && error != ERROR_SHARING_VIOLATION) break;
  }
  // A file that another program holds may be refused as access denied:
  // opening the file shows whether it is in use.
  if (error == ERROR_ACCESS_DENIED) {
    const HANDLE held = CreateFileA(
        output_name.c_str(), DELETE,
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
  return DeleteFileA(name.c_str()) != 0;
}

int last_system_error() { return static_cast<int>(GetLastError()); }

SystemErrorKind classify_system_error(int error) {
  switch (static_cast<DWORD>(error)) {
    case ERROR_ACCESS_DENIED:
      return SystemErrorKind::AccessDenied;
    case ERROR_FILE_NOT_FOUND:
    case ERROR_PATH_NOT_FOUND:
      return SystemErrorKind::NotFound;
    case ERROR_DISK_FULL:
    case ERROR_HANDLE_DISK_FULL:
      return SystemErrorKind::DiskFull;
    case ERROR_WRITE_PROTECT:
      return SystemErrorKind::ReadOnlyMedium;
    case ERROR_SHARING_VIOLATION:
    case ERROR_LOCK_VIOLATION:
      return SystemErrorKind::InUse;
    // A drive without its disk, a key pulled out, a faulty medium.
    case ERROR_NOT_READY:
    case ERROR_CRC:
    case ERROR_READ_FAULT:
    case ERROR_WRITE_FAULT:
    case ERROR_GEN_FAILURE:
    case ERROR_IO_DEVICE:
    case ERROR_DEVICE_REMOVED:
      return SystemErrorKind::InputOutput;
    case ERROR_NOT_SAME_DEVICE:
      return SystemErrorKind::OtherDevice;
    case ERROR_TOO_MANY_OPEN_FILES:
      return SystemErrorKind::TooManyOpen;
    case ERROR_FILENAME_EXCED_RANGE:
    case ERROR_BUFFER_OVERFLOW:
      return SystemErrorKind::NameTooLong;
    case ERROR_CANT_RESOLVE_FILENAME:
      return SystemErrorKind::LinkLoop;
    case ERROR_BUSY:
      return SystemErrorKind::Busy;
    case ERROR_INVALID_NAME:
    case ERROR_DIRECTORY:
      return SystemErrorKind::InvalidName;
    default:
      return SystemErrorKind::Other;
  }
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

bool current_folder(std::string& folder) {
  const DWORD size = GetCurrentDirectoryA(0, nullptr);
  if (size == 0) return false;
  std::string buffer(size, '\0');
  const DWORD length = GetCurrentDirectoryA(size, buffer.data());
  if (length == 0 || length >= size) return false;
  buffer.resize(length);
  folder = buffer;
  return true;
}

// A drive's ':' ends the directory part as a backslash does: c:*.txt reads
// from the current directory of drive c.
std::string_view directory_separators() { return "\\/:"; }

bool names_existing_entry(const std::string& argument) {
  return GetFileAttributesA(argument.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

BOOL WINAPI remove_output_and_end(DWORD) {
  AcquireSRWLockExclusive(&output_lock);
  // The output was opened with FILE_SHARE_DELETE: it goes when the process
  // closes its handle.
  if (!output_to_remove.empty()) DeleteFileA(output_to_remove.c_str());
  // As the system's own handler would end it, but without the runtime's
  // exit, which could wait for a stream that the main thread holds.
  TerminateProcess(GetCurrentProcess(), STATUS_CONTROL_C_EXIT);
  return TRUE;
}

}  // namespace

void reserve_standard_streams() {}

void install_interrupt_handlers() {
  SetConsoleCtrlHandler(remove_output_and_end, TRUE);
}

void keep_output_on_interrupt() {
  AcquireSRWLockExclusive(&output_lock);
  output_to_remove.clear();
  ReleaseSRWLockExclusive(&output_lock);
}

struct Enumeration {
  HANDLE handle;
  WIN32_FIND_DATAA data;
};

Enumeration* first_entry(const std::string& mask, std::string& name,
                         EnumerationStart& start) {
  auto* enumeration = new Enumeration;
  enumeration->handle = FindFirstFileA(mask.c_str(), &enumeration->data);
  if (enumeration->handle == INVALID_HANDLE_VALUE) {
    // The directory was read when the only trouble is that nothing matches.
    start = GetLastError() == ERROR_FILE_NOT_FOUND ||
                    GetLastError() == ERROR_NO_MORE_FILES
                ? EnumerationStart::NoMatch
                : EnumerationStart::Unreadable;
    delete enumeration;
    return nullptr;
  }
  name = enumeration->data.cFileName;
  start = EnumerationStart::Found;
  return enumeration;
}

bool find_name_ignoring_case(const std::string&, const std::string&,
                             std::string&) {
  return false;  // the enumeration already ignores case
}

bool next_entry(Enumeration* enumeration, std::string& name) {
  if (!FindNextFileA(enumeration->handle, &enumeration->data)) return false;
  name = enumeration->data.cFileName;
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
