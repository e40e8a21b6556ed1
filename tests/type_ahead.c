/* Types Enter in its console, then runs the command of its arguments alone
 * on that console, with its own standard streams, for the Windows
 * end-to-end cases of a key pressed before the program asks for one; ends
 * with the command's status. */
#include <windows.h>

int main(void) {
  INPUT_RECORD keys[2] = {0};
  for (int i = 0; i < 2; ++i) {
    keys[i].EventType = KEY_EVENT;
    keys[i].Event.KeyEvent.bKeyDown = i == 0;
    keys[i].Event.KeyEvent.wRepeatCount = 1;
    keys[i].Event.KeyEvent.wVirtualKeyCode = VK_RETURN;
    keys[i].Event.KeyEvent.uChar.UnicodeChar = L'\r';
  }
  DWORD written = 0;
  if (!WriteConsoleInputW(GetStdHandle(STD_INPUT_HANDLE), keys, 2, &written) ||
      written != 2)
    return 120;
  /* The standard handles are passed on as they are. */
  const HANDLE self = GetCurrentProcess();
  const DWORD ids[3] = {STD_INPUT_HANDLE, STD_OUTPUT_HANDLE, STD_ERROR_HANDLE};
  HANDLE streams[3];
  for (int i = 0; i < 3; ++i)
    if (!DuplicateHandle(self, GetStdHandle(ids[i]), self, &streams[i], 0, TRUE,
                         DUPLICATE_SAME_ACCESS))
      return 121;
  STARTUPINFOW startup = {sizeof startup};
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = streams[0];
  startup.hStdOutput = streams[1];
  startup.hStdError = streams[2];
  /* The command line without this program's name. */
  wchar_t* line = GetCommandLineW();
  int quoted = 0;
  for (; *line && (quoted || (*line != L' ' && *line != L'\t')); ++line)
    if (*line == L'"') quoted = !quoted;
  while (*line == L' ' || *line == L'\t') ++line;
  PROCESS_INFORMATION process;
  if (!CreateProcessW(NULL, line, NULL, NULL, TRUE, CREATE_SUSPENDED, NULL,
                      NULL, &startup, &process))
    return 122;
  /* Alone on the console once it runs, as in a window of its own. */
  FreeConsole();
  ResumeThread(process.hThread);
  WaitForSingleObject(process.hProcess, INFINITE);
  DWORD status = 123;
  GetExitCodeProcess(process.hProcess, &status);
  return (int)status;
}
