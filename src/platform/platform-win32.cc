#include <windows.h>

#include "platform/platform.h"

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

bool query_identity(const std::string& path,
                    BY_HANDLE_FILE_INFORMATION& information) {
  const HANDLE handle = open_for_query(path);
  if (handle == INVALID_HANDLE_VALUE) return false;
  const bool known = GetFileInformationByHandle(handle, &information) != 0;
  CloseHandle(handle);
  return known;
}

}  // namespace

bool open_input_file(const std::string& path, FileHandle& file) {
  // Without FILE_FLAG_BACKUP_SEMANTICS a directory cannot be opened.
  return store_handle(
      CreateFileA(path.c_str(), GENERIC_READ,
                  FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr, OPEN_EXISTING,
                  FILE_FLAG_SEQUENTIAL_SCAN, nullptr),
      file);
}

bool create_output_file(const std::string& name, FileHandle& file) {
  const HANDLE handle = CreateFileA(
      name.c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_DELETE, nullptr,
      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
  // A name such as nul.prn or con.prn opens a device whatever its
  // extension: the records would be lost while the file passed for
  // converted.
  if (handle != INVALID_HANDLE_VALUE && GetFileType(handle) != FILE_TYPE_DISK) {
    CloseHandle(handle);
    return false;
  }
  return store_handle(handle, file);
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
    if (!WriteFile(handle_of(file), data, wanted, &count, nullptr) ||
        count == 0)
      return false;
    data += count;
    size -= count;
  }
  return true;
}

bool close_file(FileHandle file) { return CloseHandle(handle_of(file)) != 0; }

bool remove_file(const std::string& name) {
  return DeleteFileA(name.c_str()) != 0;
}

bool existing_file_identity(const std::string& path, FileIdentity& identity) {
  BY_HANDLE_FILE_INFORMATION information;
  if (!query_identity(path, information) ||
      (information.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return false;
  identity = FileIdentity{information.dwVolumeSerialNumber,
                          std::uint64_t{information.nFileIndexHigh} << 32 |
                              information.nFileIndexLow};
  return true;
}

// A drive's ':' ends the directory part as a backslash does: c:*.txt reads
// from the current directory of drive c.
std::string_view directory_separators() { return "\\/:"; }

bool names_existing_entry(const std::string& argument) {
  return GetFileAttributesA(argument.c_str()) != INVALID_FILE_ATTRIBUTES;
}

namespace {

// The console's handler runs on a thread of its own: the name of the output
// being written is shared under a lock, which the handler keeps until the
// process ends so that no later output is begun meanwhile.
SRWLOCK output_lock = SRWLOCK_INIT;
std::string output_to_remove;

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

void install_interrupt_handlers() {
  SetConsoleCtrlHandler(remove_output_and_end, TRUE);
}

void remove_output_on_interrupt(const std::string& name) {
  AcquireSRWLockExclusive(&output_lock);
  output_to_remove = name;
  ReleaseSRWLockExclusive(&output_lock);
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

Enumeration* first_entry(const std::string& mask, std::string& name) {
  auto* enumeration = new Enumeration;
  enumeration->handle = FindFirstFileA(mask.c_str(), &enumeration->data);
  if (enumeration->handle == INVALID_HANDLE_VALUE) {
    delete enumeration;
    return nullptr;
  }
  name = enumeration->data.cFileName;
  return enumeration;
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
