// The end-to-end harness: runs the real program in a fresh temporary
// directory per case and compares the exact bytes of its standard output and
// error, the files it leaves and its exit status. COTCONV_BINARY names the
// program; COTCONV_PREFIX, when set, a command (split on spaces) to run it
// through.
#pragma once

#include <sys/resource.h>
#include <sys/types.h>
#include <unistd.h>

#include <filesystem>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace e2e {

namespace fs = std::filesystem;
using namespace std::string_literals;

// File contents in a fixture: "@dir" makes an empty directory, "@fifo" a
// named pipe, "@link:T" a symbolic link to T, "@readonly:C" a file of
// contents C without write permission (read-only for Windows too); in the
// expected files, "@gone" says the file must not remain.
using Files = std::map<std::string, std::string>;

enum class Only { Any, Posix, Windows };

// How the program's surroundings differ from a plain run.
struct Setting {
  rlim_t file_size_limit = RLIM_INFINITY;
  // Standard output is a pipe whose reader has gone: its bytes are not
  // compared.
  bool stdout_pipe_closed = false;
  // Standard output and standard error closed, as `>&- 2>&-` leaves them.
  bool streams_closed = false;
  // Both streams go to one file: `out` holds what reaches it after the
  // banner, and `err` is empty.
  bool streams_merged = false;
  // Files the streams go to instead, such as /dev/full; their bytes are not
  // compared.
  const char* stdout_to = nullptr;
  const char* stderr_to = nullptr;
  // A file of the work directory that another program holds open without
  // sharing during the run, as a charting program holds the file it shows
  // (Windows: COTCONV_HOLD_FILE names that program).
  const char* held_open = nullptr;
  // A signal set to be ignored before the program starts, as nohup does;
  // 0 for none.
  int ignored_signal = 0;
  // Standard output is a terminal (a pseudo-terminal in raw mode, so that
  // the bytes arrive as written).
  bool stdout_terminal = false;
  // Variables to set ("NAME=value") or to remove ("NAME"), after the
  // runner's LC_ALL=C of a POSIX run. A COTCONV_FAULT_... variable preloads
  // COTCONV_FAULT_LIBRARY, whose calls it sets to fail.
  std::vector<std::string> environment = {};
  // The environment names the UTF-8 locale, which a big-endian program
  // under qemu-user cannot load from the host's little-endian files
  // (COTCONV_NO_UTF8_LOCALE is then set): the case is left out there.
  bool utf8_locale = false;
  // Standard input is a terminal, which Wine makes the console of the
  // process it starts: the program is alone on its console, as in the window
  // that Windows opens for a double-click, Win+R or a drop. The case waits
  // for the pause's prompt, checks that the window stays, then types Enter.
  bool own_console = false;
  // An Enter is already typed in that console when the program starts, as
  // during a long run (COTCONV_TYPE_AHEAD names the program that types it).
  bool enter_typed_ahead = false;
};

struct Case {
  const char* name = "";
  std::vector<std::string> args = {};
  Files files = {};      // the fixture
  Files changed = {};    // files created, changed or gone after the run
  std::string out = "";  // standard output after the banner
  std::string err = "";
  int status = 0;         // 128 + the signal's number for a signal
  Only only = Only::Any;  // the platforms whose behaviour the case shows
  Setting setting = {};
};

// The banner and the help are written out in full, apart from the program's
// copy: they are texts that users and their scripts read, and a change to
// either must show as a failing case, not follow silently.
inline const std::string kBanner =
    "*********************************************************************\n"
    "* Utilitaire de conversion de fichiers de cours .txt au format .PRN *\n"
    "*            Traite les fichiers recuperes sur :                    *\n"
    "*                   http://cours.example.org/                       *\n"
    "*                  Version 1.7 - 11.06.2010                         *\n"
    "*********************************************************************\n";
bool testing_windows();
// The help with its accented letter as given: 0xE9, or its UTF-8 bytes.
std::string help_with(const std::string& e_acute);
inline const std::string kHelp = help_with("\xE9");
inline const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
// The hint after a line rejected for its format ('?' is a wildcard to a
// POSIX shell). These texts are defined here, not in expected.cc, so that
// they are made before any theme file's own constants that use them.
inline const std::string kHint =
    testing_windows() ? "  lancez 'COTCONV ?' pour obtenir de l'aide.\n"
                      : "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
// The hint after a mask that the shell expanded, with the command it shows
// after "cotconv ".
std::string shell_hint(const std::string& command);
// The command as it should have been typed; the command prompt would keep
// apostrophes as part of the mask.
std::string mask_first(const std::string& mask, const std::string& options);
inline const std::string kMaskFirstHint = mask_first("*.txt", " -i");
// A text without spaces as the shell wants it typed.
std::string quoted(const std::string& text);
inline const std::string kNoDate =
    "son nom ne commence pas par une date AAAAMMJJ.\n";
// The hint after a history file in a daily run, with the command it shows
// after "cotconv ".
std::string history_hint(const std::string& command);

std::string repeated(const std::string& text, int times);
std::string progress(const std::string& path);
std::string count(int files);
// What a run over 20100614.txt prints when its output cannot be created, or
// put in place, for `cause`.
std::string creation_error(const std::string& cause);
// The message of an entry whose output the run has already written.
std::string written_before(const std::string& input, const std::string& output);
std::string read_whole(const fs::path& path);
void make_files(const fs::path& root, const Files& files);
Files list_files(const fs::path& root);
// The status as a shell shows it: the exit code, or 128 and the signal's
// number; -1 when the program could not be waited for.
int wait_for(pid_t pid);
// Starts the program in `dir`/work with its streams sent to `dir`/stdout and
// `dir`/stderr, or as `setting` says; returns its process id. For a terminal,
// `terminal` receives the side that reads what the program writes.
pid_t start_program(const fs::path& dir, const std::vector<std::string>& args,
                    const Setting& setting, int* terminal = nullptr);
// What a text-mode console stream makes of `text` on the platform under test.
std::string console_bytes(const std::string& text);
// The case's directory as the program sees it: {work} in the arguments and
// the expected texts stands for it.
std::string program_path(const fs::path& path);
std::string with_work(std::string text, const std::string& work);
// {tmp} in the expected texts and names stands for the name of the
// temporary file that the program left in `work`, whose middle is random.
std::string with_temporary(std::string text, const fs::path& work);
// Compares two texts, telling a long one by its sizes and where it first
// differs.
void expect_same_text(const std::string& actual, const std::string& expected);
// Runs one case in a fresh directory and checks everything it left.
void run_case(const Case& c);
// Runs the program in a fresh `dir`/work holding `files`, and returns its
// status and the files it leaves.
std::pair<int, Files> run_in(const fs::path& dir, const Files& files,
                             const std::vector<std::string>& args,
                             const Setting& setting);

// For a case on its own console: waits for the pause's prompt in
// `dir`/stdout, checks that the program still waits a moment later, then
// types Enter on `terminal` and closes it.
void answer_pause(const fs::path& dir, pid_t pid, int terminal);

// The fresh directory of this runner's cases: its process id keeps runners
// that ctest starts at once apart.
fs::path case_directory();

// Once the program has opened the named pipe `fifo` for reading, a writer
// of it that blocks as a file's writes do; -1 if the program never did.
int open_pipe_writer(const fs::path& fifo);

// True when the file system of `folder` has unnamed files, which the
// program writes a new output into on Linux.
bool has_unnamed_files(const fs::path& folder);

// True once the program of process `pid` is writing an output in `work`:
// a temporary name shows there, or the process holds a file of that folder
// that has no name yet.
bool writing_output(pid_t pid, const fs::path& work);

// Waits up to ten seconds for `ready`; false if it never was.
template <typename Ready>
bool wait_until(Ready ready) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ready()) return true;
    usleep(10000);
  }
  return false;
}

// The fault library makes the calls numbered `at` (from 1) among `calls`
// fail with `error`.
Setting failing(const char* calls, const char* at, const char* error = "EIO");
// Little-endian UTF-16 bytes, with the FF FE mark a spreadsheet puts first.
std::string unicode_text(const std::u16string& text);

// Inputs that several themes share.
inline const std::string kDay1 =
    "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
    "FR0000000001;SOCIETE A;40.10;40.55;39.80;40.20;1234567\r\n"
    "012005\tSOCIETE B\t12,5\t12,9\t12,1\t12,45\t5000\r\n"
    "FR0000000002;SOCIETE C;N.C.;1;1;1;0\r\n";
inline const std::string kDay1Prn =
    kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
    "12005,D,100611,0,12.5,12.9,12.1,12.45,5000,0\r\n";
inline const std::string kDay1Err =
    "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
    "->Ligne 3 ignoree : cours d'ouverture invalide\n";
inline const std::string kDay2 = "1;A;1;2;3;4;5\n";
inline const std::string kDay2Prn = kHeader + "1,D,100614,0,1,2,3,4,5,0\r\n";
inline const std::string kHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n1;2\r\n";
inline const std::string kCleanHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n";
inline const std::string kHistoryPrn =
    kHeader + "FR0000000009,D,100611,0,1,2,3,4,5,0\r\n";
inline const std::string kOtherHistory =
    "RGA=FR0000000009\n14/06/2010;6;7;8;9;10\n";
// Two daily files, the first with an older output that a failure must leave
// as it was.
inline const Files kOlderOutput = {{"20100614.txt", kDay2},
                                   {"20100614.prn", "older output"},
                                   {"20100615.txt", kDay2}};

}  // namespace e2e
