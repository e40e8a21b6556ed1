// The system's error codes on Windows, and the kinds of cause the messages
// tell in French.

#include <windows.h>

#include "platform/platform.h"

namespace cotconv {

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

}  // namespace cotconv
