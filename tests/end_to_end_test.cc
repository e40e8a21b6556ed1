// Runs the real program in a fresh temporary directory per case and compares
// the exact bytes of its standard output and error, the files it leaves and
// its exit status. COTCONV_BINARY names the program; COTCONV_PREFIX, when
// set, a command (split on spaces) to run it through.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::string_literals;

namespace {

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

// The banner and the help are written out here in full, apart from the
// program's copy: they are texts that users and their scripts read, and a
// change to either must show as a failing case, not follow silently.
const std::string kBanner =
    "*********************************************************************\n"
    "* Utilitaire de conversion de fichiers de cours .txt au format .PRN *\n"
    "*            Traite les fichiers recuperes sur :                    *\n"
    "*                   http://cours.example.org/                       *\n"
    "*                  Version 1.7 - 11.06.2010                         *\n"
    "*********************************************************************\n";

bool testing_windows() { return std::getenv("COTCONV_WINDOWS") != nullptr; }

// The help with its accented letter as given: 0xE9, or its UTF-8 bytes.
std::string help_with(const std::string& e_acute) {
  return "\n  Usage :"
         "\n    cotconv <Masque de fichiers a traiter> [-?] [-x] [-i] [-p]"
         "\n      avec :"
         "\n      -? affiche cette aide."
         "\n      -x insere un 'X' devant le code sicovam."
         "\n      -i traite les fichiers contenant des dates de cotation."
         "\n      -p supprime la p" +
         e_acute +
         "riode de cotation ('<PER>', toujours 'D' pour Daily)."
         "\n\n  Exemples :" +
         // A POSIX shell would expand an unquoted mask.
         (testing_windows() ? "\n    cotconv *.txt"
                              "\n    cotconv c:\\cours\\*.txt"
                            : "\n    cotconv '*.txt'"
                              "\n    cotconv 'cours/*.txt'") +
         "\n\n  Les fichiers d'entree doivent etre formates de la maniere "
         "suivante :"
         "\n    code_sicovam ou ISIN   intitule   ouverture   +haut   +bas   "
         "cloture   volume"
         "\n    les informations etant separees par des tabulations ou des ';'"
         "\n\n  L'option '-i' permet de traiter les historiques d'indices, "
         "formates"
         "\n  comme suit :"
         "\n    date   ouverture   +haut   +bas   cloture   volume"
         "\n    Ces fichiers doivent contenir une premiere ligne 'RGA=[Code "
         "Sicovam "
         "ou ISIN]'"
         "\n\nToute ligne incoherente est ignoree."
         "\n";
}

const std::string kHelp = help_with("\xE9");

const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
// '?' is a wildcard to a POSIX shell.
const std::string kHint =
    testing_windows() ? "  lancez 'COTCONV ?' pour obtenir de l'aide.\n"
                      : "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
// No shell expands a mask on Windows: several names are several masks.
const std::string kShellHint =
    testing_windows()
        ? "  Un seul masque, suivi des options : cotconv *.txt -i\n"
        : "  Le shell a developpe le masque ? Placez-le entre apostrophes : "
          "cotconv '*.txt'\n";

// The command as it should have been typed; the command prompt would keep
// apostrophes as part of the mask.
std::string mask_first(const std::string& mask, const std::string& options) {
  return "  Le masque vient en premier, les options ensuite : cotconv " +
         (testing_windows() ? mask : "'" + mask + "'") + options + "\n";
}

const std::string kMaskFirstHint = mask_first("*.txt", " -i");

std::string repeated(const std::string& text, int times) {
  std::string all;
  for (int i = 0; i < times; ++i) all += text;
  return all;
}

std::string progress(const std::string& path) {
  return "Traitement fichier '" + path + "' en cours\n";
}

std::string count(int files) {
  return "\n" + std::to_string(files) + " fichiers traites.";
}

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

void make_files(const fs::path& root, const Files& files) {
  for (const auto& [name, content] : files) {
    const fs::path path = root / name;
    fs::create_directories(path.parent_path());
    if (content == "@dir") {
      fs::create_directories(path);
    } else if (content == "@fifo") {
      mkfifo(path.c_str(), 0644);
    } else if (content.rfind("@link:", 0) == 0) {
      fs::create_symlink(content.substr(6), path);
    } else if (content.rfind("@readonly:", 0) == 0) {
      std::ofstream(path, std::ios::binary) << content.substr(10);
      fs::permissions(path,
                      fs::perms::owner_write | fs::perms::group_write |
                          fs::perms::others_write,
                      fs::perm_options::remove);
    } else {
      std::ofstream(path, std::ios::binary) << content;
    }
  }
}

Files list_files(const fs::path& root) {
  Files files;
  for (auto it = fs::recursive_directory_iterator(root);
       it != fs::recursive_directory_iterator(); ++it) {
    const std::string name =
        it->path().lexically_relative(root).generic_string();
    if (it->is_symlink())
      files[name] = "@link:" + fs::read_symlink(it->path()).string();
    else if (it->is_fifo())
      files[name] = "@fifo";
    else if (it->is_directory() && fs::is_empty(it->path()))
      files[name] = "@dir";  // a directory with files shows through them
    else if (it->is_directory())
      continue;
    else
      files[name] = ((it->status().permissions() & fs::perms::owner_write) ==
                             fs::perms::none
                         ? "@readonly:"
                         : "") +
                    read_whole(it->path());
  }
  return files;
}

std::vector<std::string> command_for(const std::vector<std::string>& args) {
  std::vector<std::string> command;
  if (const char* prefix = std::getenv("COTCONV_PREFIX")) {
    std::istringstream words(prefix);
    for (std::string word; words >> word;) command.push_back(word);
  }
  const char* binary = std::getenv("COTCONV_BINARY");
  command.push_back(binary ? binary : "cotconv");
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The status as a shell shows it: the exit code, or 128 and the signal's
// number; -1 when the program could not be waited for.
int shell_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// In the child: makes the program load the fault library first.
void preload_fault_library() {
  const char* library = std::getenv("COTCONV_FAULT_LIBRARY");
  if (library == nullptr) _exit(125);
  if (std::getenv("COTCONV_PRELOAD_THROUGH_QEMU") != nullptr)
    setenv("QEMU_SET_ENV", ("LD_PRELOAD="s + library).c_str(), 1);
  else
    setenv("LD_PRELOAD", library, 1);
  setenv("ASAN_OPTIONS", "verify_asan_link_order=0", 1);
}

// The program's environment: the C locale on POSIX, whatever the runner's,
// so that the expected bytes do not depend on who runs the tests; Wine keeps
// the locale that gives its code page 1252.
void set_environment(const Setting& setting) {
  if (!testing_windows()) setenv("LC_ALL", "C", 1);
  for (const std::string& variable : setting.environment) {
    const std::size_t equals = variable.find('=');
    if (equals == std::string::npos)
      unsetenv(variable.c_str());
    else
      setenv(variable.substr(0, equals).c_str(),
             variable.substr(equals + 1).c_str(), 1);
  }
}

// A pseudo-terminal's controlling side, or -1; `slave` names the other.
int open_terminal(std::string& slave) {
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0) return -1;
  if (grantpt(master) != 0 || unlockpt(master) != 0 ||
      ptsname(master) == nullptr) {
    close(master);
    return -1;
  }
  slave = ptsname(master);
  return master;
}

// Starts the program in `dir`/work with its streams sent to `dir`/stdout and
// `dir`/stderr, or as `setting` says; returns its process id. For a terminal,
// `terminal` receives the side that reads what the program writes.
pid_t start_program(const fs::path& dir, const std::vector<std::string>& args,
                    const Setting& setting, int* terminal = nullptr) {
  const std::string work = (dir / "work").string();
  const std::vector<std::string> command = command_for(args);
  std::vector<char*> argv;
  for (const std::string& word : command)
    argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const std::string out =
      setting.stdout_to ? setting.stdout_to : (dir / "stdout").string();
  const std::string err =
      setting.stderr_to ? setting.stderr_to : (dir / "stderr").string();
  int closed_pipe[2] = {-1, -1};
  if (setting.stdout_pipe_closed && pipe(closed_pipe) != 0) return -1;
  std::string slave;
  const int master = setting.stdout_terminal ? open_terminal(slave) : -1;
  if (setting.stdout_terminal && (master < 0 || terminal == nullptr)) return -1;
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(126);
    int out_fd = setting.stdout_terminal
                     ? open(slave.c_str(), O_RDWR | O_NOCTTY)
                     : open(out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (setting.stdout_terminal) {
      termios mode;
      if (out_fd < 0 || tcgetattr(out_fd, &mode) != 0) _exit(126);
      cfmakeraw(&mode);
      tcsetattr(out_fd, TCSANOW, &mode);
      close(master);
    }
    const int err_fd =
        setting.streams_merged
            ? out_fd
            : open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int in_fd = open("/dev/null", O_RDONLY);
    if (out_fd < 0 || err_fd < 0 || in_fd < 0) _exit(126);
    if (setting.stdout_pipe_closed) {
      close(closed_pipe[0]);  // no reader is left
      out_fd = closed_pipe[1];
    }
    dup2(in_fd, 0);
    dup2(out_fd, 1);
    dup2(err_fd, 2);
    if (setting.streams_closed) {
      close(1);
      close(2);
    }
    // The runner's own dispositions must not leak into the program's.
    signal(SIGPIPE, SIG_DFL);
    for (const int signal_number : {SIGINT, SIGTERM, SIGHUP})
      signal(signal_number, SIG_DFL);
    if (setting.ignored_signal != 0) signal(setting.ignored_signal, SIG_IGN);
    bool injects_faults = false;
    for (const std::string& variable : setting.environment)
      injects_faults = injects_faults || variable.starts_with("COTCONV_FAULT_");
    set_environment(setting);
    if (injects_faults) preload_fault_library();
    if (setting.file_size_limit != RLIM_INFINITY) {
      signal(SIGXFSZ, SIG_IGN);
      const rlimit limit{setting.file_size_limit, setting.file_size_limit};
      setrlimit(RLIMIT_FSIZE, &limit);
    }
    execvp(argv[0], argv.data());
    _exit(127);
  }
  if (setting.stdout_pipe_closed) {
    close(closed_pipe[0]);
    close(closed_pipe[1]);
  }
  if (setting.stdout_terminal) *terminal = master;
  return pid;
}

// Everything the program wrote to the terminal, once it has ended: the
// reading side keeps the bytes until they are read, then reports the end.
std::string read_terminal(int terminal) {
  std::string bytes;
  char buffer[4096];
  for (ssize_t count; (count = read(terminal, buffer, sizeof buffer)) > 0;)
    bytes.append(buffer, static_cast<std::size_t>(count));
  close(terminal);
  return bytes;
}

int wait_for(pid_t pid) {
  int status = 0;
  if (pid < 0 || waitpid(pid, &status, 0) != pid) return -1;
  return shell_status(status);
}

// What a text-mode console stream makes of `text` on the platform under test.
std::string console_bytes(const std::string& text) {
  if (!testing_windows()) return text;
  std::string converted;
  for (char c : text) {
    if (c == '\n') converted += '\r';
    converted += c;
  }
  return converted;
}

// The case's directory as the program sees it: {work} in the arguments and
// the expected texts stands for it.
std::string program_path(const fs::path& path) {
  if (!testing_windows()) return path.string();
  std::string windows = "z:" + path.string();  // Wine's view of the root
  for (char& ch : windows)
    if (ch == '/') ch = '\\';
  return windows;
}

std::string with_work(std::string text, const std::string& work) {
  for (std::size_t at; (at = text.find("{work}")) != std::string::npos;)
    text.replace(at, 6, work);
  return text;
}

// Starts the program that holds `name` of `dir`/work open, and waits until it
// holds it; -1 when there is nothing to hold.
pid_t hold_open(const fs::path& dir, const char* name) {
  if (name == nullptr) return -1;
  const char* holder = std::getenv("COTCONV_HOLD_FILE");
  EXPECT_NE(holder, nullptr);
  if (holder == nullptr) return -1;
  std::vector<std::string> command = command_for({});
  command.back() = holder;
  command.push_back(program_path(dir / "work" / name));
  command.push_back(program_path(dir / "held"));
  command.push_back(program_path(dir / "release"));
  const pid_t pid = fork();
  if (pid == 0) {
    std::vector<char*> argv;
    for (std::string& word : command) argv.push_back(word.data());
    argv.push_back(nullptr);
    const int null_fd = open("/dev/null", O_RDWR);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    execvp(argv[0], argv.data());
    _exit(127);
  }
  for (int waited = 0; waited < 3000 && !fs::exists(dir / "held"); ++waited)
    usleep(10000);
  EXPECT_TRUE(fs::exists(dir / "held"));
  return pid;
}

void release(const fs::path& dir, pid_t holder) {
  if (holder < 0) return;
  std::ofstream(dir / "release") << "";
  wait_for(holder);
}

// {pid} in the expected texts and names stands for the program's process
// id, which its temporary names hold.
// gtest's report of two texts that differ, which it also compares line by
// line, would take more memory than a machine has for hundreds of
// megabytes: a long text is told by its sizes and where it first differs.
void expect_same_text(const std::string& actual, const std::string& expected) {
  if (actual.size() + expected.size() < (1u << 20)) {
    EXPECT_EQ(actual, expected);
    return;
  }
  if (actual == expected) return;
  const auto [in_actual, in_expected] = std::mismatch(
      actual.begin(), actual.end(), expected.begin(), expected.end());
  const auto at = static_cast<std::size_t>(in_actual - actual.begin());
  ADD_FAILURE() << "sizes " << actual.size() << " and " << expected.size()
                << ", first difference at byte " << at << ": \""
                << actual.substr(at, 200) << "\" instead of \""
                << expected.substr(at, 200) << "\"";
}

std::string with_pid(std::string text, pid_t pid) {
  for (std::size_t at; (at = text.find("{pid}")) != std::string::npos;)
    text.replace(at, 5, std::to_string(pid));
  return text;
}

void run_case(const Case& c) {
  if (c.only == (testing_windows() ? Only::Posix : Only::Windows)) return;
  if (c.setting.utf8_locale && std::getenv("COTCONV_NO_UTF8_LOCALE")) return;
  // A program run through another (Valgrind, qemu-user) would meet the
  // closed streams in that one first.
  if (c.setting.streams_closed && std::getenv("COTCONV_PREFIX")) return;
  SCOPED_TRACE(c.name);
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  make_files(dir / "work", c.files);
  const std::string work = program_path(dir / "work");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(with_work(arg, work));
  const pid_t holder = hold_open(dir, c.setting.held_open);
  int terminal = -1;
  const pid_t pid = start_program(dir, args, c.setting, &terminal);
  const int status = wait_for(pid);
  release(dir, holder);
  Files expected = c.files;
  for (const auto& [name, content] : c.changed) {
    if (content == "@gone")
      expected.erase(name);
    else
      expected[with_pid(name, pid)] = content;
  }
  if (c.setting.stdout_terminal) {
    EXPECT_EQ(read_terminal(terminal),
              kBanner + with_pid(with_work(c.out, work), pid));
  } else if (!c.setting.stdout_pipe_closed && !c.setting.streams_closed &&
             c.setting.stdout_to == nullptr) {
    EXPECT_EQ(read_whole(dir / "stdout"),
              console_bytes(kBanner + with_pid(with_work(c.out, work), pid)));
  }
  if (c.setting.stderr_to == nullptr && !c.setting.streams_closed)
    expect_same_text(read_whole(dir / "stderr"),
                     console_bytes(with_work(c.err, work)));
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(list_files(dir / "work"), expected);
  fs::remove_all(dir);
}

const std::string kDay1 =
    "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
    "FR0000000001;SOCIETE A;40.10;40.55;39.80;40.20;1234567\r\n"
    "012005\tSOCIETE B\t12,5\t12,9\t12,1\t12,45\t5000\r\n"
    "FR0000000002;SOCIETE C;N.C.;1;1;1;0\r\n";
const std::string kDay1Prn =
    kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
    "12005,D,100611,0,12.5,12.9,12.1,12.45,5000,0\r\n";
const std::string kDay1Err =
    "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
    "->Ligne 3 ignoree : cours d'ouverture invalide\n";
const std::string kDay2 = "1;A;1;2;3;4;5\n";
const std::string kDay2Prn = kHeader + "1,D,100614,0,1,2,3,4,5,0\r\n";
const std::string kHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n1;2\r\n";
const std::string kCleanHistory =
    "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n";
const std::string kHistoryPrn =
    kHeader + "FR0000000009,D,100611,0,1,2,3,4,5,0\r\n";
const std::string kOtherHistory = "RGA=FR0000000009\n14/06/2010;6;7;8;9;10\n";

TEST(EndToEnd, CommandLineEnds) {
  const Files one_file = {{"20100611.txt", kDay2}};
  const Case cases[] = {
      // Guards against a missing help text or a zero status for a usage error.
      {.name = "no argument", .out = kHelp, .status = 2},
      {.name = "help request", .args = {"-?"}, .out = kHelp, .status = 0},
      {.name = "lone ? is a help request",
       .args = {"?"},
       .out = kHelp,
       .status = 0},
      // The first argument is checked for help before any option.
      {.name = "help before a bad option",
       .args = {"-?", "-z"},
       .out = kHelp,
       .status = 0},
      {.name = "option ? ends the run, no file touched",
       .args = {"*.txt", "-x", "/?"},
       .files = one_file,
       .out = kHelp,
       .status = 0},
      // A bad option must stop the run before any file is touched.
      {.name = "unknown option",
       .args = {"*.txt", "-z"},
       .files = one_file,
       .out = "Option '-z' inconnue!\n" + kHelp,
       .status = 2},
      {.name = "one-character option",
       .args = {"*.txt", "i"},
       .files = one_file,
       .out = "Option 'i' inconnue!\n" + kHelp,
       .status = 2},
      // A shell-expanded mask: the second file name is read as an option.
      {.name = "expanded mask gets the quoting hint",
       .args = {"20100611.txt", "20100614.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .out = "Option '20100614.txt' inconnue!\n" + kHelp,
       .err = kShellHint,
       .status = 2},
      // The usual ways of asking for help.
      {.name = "--help", .args = {"--help"}, .out = kHelp, .status = 0},
      {.name = "-h",
       .args = {"-h"},
       .files = one_file,
       .out = kHelp,
       .status = 0},
      // Options typed before the mask: the mask is read as an option.
      {.name = "options before the mask",
       .args = {"-i", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err = kMaskFirstHint,
       .status = 2},
      {.name = "an option alone is a mask that matches nothing",
       .args = {"-i"},
       .files = one_file,
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '-i' dans le dossier '.'.\n" +
              kMaskFirstHint,
       .status = 1},
      // An unquoted *.txt -i: the names read as options would turn on x and
      // p, and only the first file would be converted.
      {.name = "expanded names are never options",
       .args = {"cac40.txt", "ix35.txt", "sp500.txt", "-i"},
       .files = {{"cac40.txt", kHistory},
                 {"ix35.txt", kHistory},
                 {"sp500.txt", kHistory}},
       .out = "Option 'ix35.txt' inconnue!\n" + kHelp,
       .err = kShellHint,
       .status = 2},
      {.name = "an expanded name given as a path",
       .args = {"{work}/cac40.txt", "{work}/ix35.txt", "-i"},
       .files = {{"cac40.txt", kHistory}, {"ix35.txt", kHistory}},
       .out = "Option '{work}/ix35.txt' inconnue!\n" + kHelp,
       .err = kShellHint,
       .status = 2,
       .only = Only::Posix},
      // -x or /p may name an entry by chance: two characters stay an option.
      {.name = "a two-character option that is also a file name",
       .args = {"*.txt", "-x"},
       .files = {{"20100614.txt", kDay2}, {"-x", "not a mask"}},
       .changed = {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
      {.name = "both hints",
       .args = {"-i", "cac40.txt"},
       .files = {{"cac40.txt", kHistory}},
       .out = "Option 'cac40.txt' inconnue!\n" + kHelp,
       .err = kShellHint + mask_first("cac40.txt", " -i"),
       .status = 2},
      // No match says where it looked, and what may have been meant.
      {.name = "no entry",
       .args = {"*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '*.txt' dans le dossier '.'.\n",
       .status = 1},
      {.name = "missing directory",
       .args = {"nowhere/*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier 'nowhere' est introuvable ou illisible.\n",
       .status = 1},
      {.name = "no entry in a folder",
       .args = {"cours/2010*.txt"},
       .files = {{"cours/20090611.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err =
           "  Aucun nom ne correspond a '2010*.txt' dans le dossier 'cours'.\n",
       .status = 1},
      {.name = "a ~ between apostrophes",
       .args = {"~/cotconv-nowhere/*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier '~/cotconv-nowhere' est introuvable ou illisible.\n"
              "  Le ~ n'est pas developpe entre apostrophes : ecrivez "
              "~/'cotconv-nowhere/*.txt'.\n",
       .status = 1,
       .only = Only::Posix},
      {.name = "a pattern in the wrong case",
       .args = {"*.TXT"},
       .files = {{"20100614.txt", kDay2}, {"20100611.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err =
           "  Aucun nom ne correspond a '*.TXT' dans le dossier '.'.\n"
           "  Les majuscules comptent : '*.TXT' correspond a '20100611.txt'.\n",
       .status = 1,
       .only = Only::Posix},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EndToEnd, Batches) {
  const Case cases[] = {
      // Inputs read from the mask's directory, outputs in the current one,
      // in name order, each with its own date and diagnostics.
      {.name = "daily batch from a directory",
       .args = {"cours/*.txt"},
       .files = {{"cours/20100611.txt", kDay1},
                 {"cours/20100614.txt", kDay2},
                 {"cours/notes.doc", "x"}},
       .changed = {{"20100611.prn", kDay1Prn}, {"20100614.prn", kDay2Prn}},
       .out = progress("cours/20100611.txt") + progress("cours/20100614.txt") +
              count(2),
       .err = kDay1Err,
       .status = 0},
      {.name = "history with x and without the period",
       .args = {"hist/*.txt", "-i", "-X", "-p"},
       .files = {{"hist/cac.txt", kHistory}},
       .changed =
           {{"cac.prn",
             "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
             "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("hist/cac.txt") + count(1),
       .err = "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 0},
      // The missing RGA= line ends the whole run: no later file, no count,
      // and no header-only output in place of the older one.
      {.name = "history without RGA= stops the run",
       .args = {"*.txt", "-i"},
       .files = {{"a.txt", "11/06/2010;1;2;3;4;5\n"},
                 {"a.prn", "older output"},
                 {"b.txt", kHistory}},
       .out = progress("a.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint,
       .status = 1},
      {.name = "an existing output is replaced",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt", kDay2},
                 {"20100614.prn", "old and longer contents"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
      // A directory is skipped, whatever its name, with no output; the run
      // goes on and its status tells of the skip.
      {.name = "directory entry",
       .args = {"in/*.txt"},
       .files = {{"in/20100611.txt", kDay2},
                 {"in/20100612.txt", "@dir"},
                 {"in/20100614.txt", kDay2},
                 {"20100612.prn", "older output"}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"},
                   {"20100614.prn", kDay2Prn}},
       .out = progress("in/20100611.txt") + progress("in/20100612.txt") +
              "Fichier 'in/20100612.txt' ignore : c'est un dossier.\n" +
              progress("in/20100614.txt") + count(2),
       .status = 1},
      // . and .. are the folder itself and its parent: passed over unseen.
      {.name = "dot entries",
       .args = {"in/.*", "-i"},
       .files = {{"in/.hidden", kCleanHistory}},
       .changed = {{".prn", kHistoryPrn}},
       .out = progress("in/.hidden") + count(1),
       .status = 0},
      {.name = "only dot entries match",
       .args = {"in/.*"},
       .files = {{"in/visible.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '.*' dans le dossier 'in'.\n",
       .status = 1},
      {.name = "output name taken by a directory",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100611.prn", "@dir"}},
       .out = progress("20100611.txt") +
              "Erreur cr\xE9"
              "ation fichier '20100611.prn'.\n" +
              "  Cause : un dossier porte ce nom : renommez-le ou changez de "
              "dossier.\n",
       .status = 1},
      {.name = "a directory whose name has no dot",
       .args = {"s*"},
       .files = {{"sub", "@dir"}},
       .out = progress("sub") + "Fichier 'sub' ignore : c'est un dossier.\n" +
              count(0),
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

// Two daily files, the first with an older output that a failure must leave
// as it was.
const Files kOlderOutput = {{"20100614.txt", kDay2},
                            {"20100614.prn", "older output"},
                            {"20100615.txt", kDay2}};

// The fault library makes the calls numbered `at` (from 1) among `calls`
// fail with `error`.
Setting failing(const char* calls, const char* at, const char* error = "EIO") {
  return {.environment = {"COTCONV_FAULT_CALLS="s + calls,
                          "COTCONV_FAULT_AT="s + at,
                          "COTCONV_FAULT_ERRNO="s + error}};
}

TEST(EndToEnd, FilesAreNeverLostOrPassedOffAsConverted) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += kDay2;
  Files many_files;
  Files many_outputs;
  for (int i = 0; i < 300; ++i) {
    // 0101 to 1225: 25 days of each month.
    const std::string month_day = std::to_string(101 + i / 25 * 100 + i % 25);
    const std::string date =
        (month_day.size() < 4 ? "20100" : "2010") + month_day;
    many_files[date + ".txt"] = kDay2;
    many_outputs[date + ".prn"] =
        kHeader + "1,D," + date.substr(2) + ",0,1,2,3,4,5,0\r\n";
  }
  const Case cases[] = {
      // The output would overwrite its own input: skipped, not counted, and
      // the status says that not every file was converted.
      {.name = "input without a dot in the current directory",
       .args = {"20100611"},
       .files = {{"20100611", kDay2}},
       .out =
           progress("20100611") +
           "Fichier '20100611' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0),
       .status = 1},
      {.name = "a mask that matches earlier outputs",
       .args = {"2010*"},
       .files = {{"20100614.prn", "keep me"}, {"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.prn") +
              "Fichier '20100614.prn' ignore : le fichier de sortie serait le "
              "fichier d'entree.\n" +
              progress("20100614.txt") + count(1),
       .status = 1},
      // Names differ, the file is the same: identity, not names, decides.
      {.name = "an output name that links to the input",
       .args = {"d/20100611"},
       .files = {{"d/20100611", kDay2}, {"20100611", "@link:d/20100611"}},
       .out = progress("d/20100611") +
              "Fichier 'd/20100611' ignore : le fichier de sortie serait le "
              "fichier "
              "d'entree.\n" +
              count(0),
       .status = 1},
      // Everything from the first '.' goes: both years give CAC40.prn, and
      // the second must not replace the first.
      {.name = "two inputs that share an output name",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.2009.txt", kCleanHistory},
                 {"CAC40.2010.txt", kOtherHistory}},
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + progress("CAC40.2010.txt") +
              "Fichier 'CAC40.2010.txt' ignore : le fichier de sortie "
              "'CAC40.prn' a deja ete ecrit pour un autre fichier.\n" +
              count(1),
       .status = 1},
      {.name = "an output of an earlier run is still replaced",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.2009.txt", kCleanHistory},
                 {"CAC40.prn", "from yesterday"}},
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + count(1),
       .status = 0},
      // The same on Windows whatever the names' case.
      {.name = "shared output name in another case",
       .args = {"*.txt", "-i"},
       .files = {{"cac40.2009.txt", kCleanHistory},
                 {"CAC40.2010.TXT", kOtherHistory}},
       .changed = {{"cac40.prn", kHistoryPrn}},
       .out = progress("cac40.2009.txt") + progress("CAC40.2010.TXT") +
              "Fichier 'CAC40.2010.TXT' ignore : le fichier de sortie "
              "'CAC40.prn' a deja ete ecrit pour un autre fichier.\n" +
              count(1),
       .status = 1,
       .only = Only::Windows},
      // A console that went away (| head) must not stop the batch: the
      // files are the product, the status tells of the lost messages.
      {.name = "standard output a closed pipe",
       .args = {"*.txt"},
       .files = many_files,
       .changed = many_outputs,
       .out = "",
       .err = "La sortie standard n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stdout_pipe_closed = true}},
      // A write that fails must be reported with its cause, the partial
      // output removed and the older one kept.
      {.name = "the disk fills up",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : disque "
              "plein.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("write", "1", "ENOSPC")},
      // The name is replaced, not written through.
      {.name = "an output name that is a symbolic link",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", "@link:/dev/full"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0,
       .only = Only::Posix},
      // Past the limit a signal would end the process with a truncated file
      // and no word.
      {.name = "file size limit reached in the middle",
       .args = {"*.txt"},
       .files = {{"20100614.txt", big},
                 {"20100614.prn", "older output"},
                 {"20100615.txt", kDay2}},
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : fichier trop "
              "grand.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = {.file_size_limit = 10000}},
      {.name = "a close that reports a late write error",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : erreur "
              "systeme 5.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("close", "1")},
      // The temporary file cannot be created: nothing is written.
      {.name = "the output cannot be created",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out =
           progress("20100614.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100614.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("open", "2", "EACCES")},
      // More than one block: a whole file takes one read, its size known.
      {.name = "a read error in the middle",
       .args = {"*.txt"},
       .files = {{"20100614.txt", repeated(kDay2, 6000)},
                 {"20100614.prn", "older output"},
                 {"20100615.txt", kDay2}},
       .out =
           progress("20100614.txt") +
           "Erreur lecture fichier '20100614.txt'.\n  Cause : erreur systeme "
           "5.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("read", "2")},
      // The rename that puts the output in place can fail too.
      {.name = "the output cannot be put in place",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out =
           progress("20100614.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100614.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("rename", "1", "EACCES")},
      // The failed output cannot be removed: its name must be told.
      {.name = "a partial output that cannot be removed",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", "older output"}},
       .changed = {{".cotconv-{pid}-0.tmp", ""}},
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : erreur "
              "systeme 5.\n  Le fichier incomplet '.cotconv-{pid}-0.tmp' n'a "
              "pas pu etre supprime : supprimez-le.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("write,unlink", "1,2")},
      // Messages that cannot be written are a failure too.
      {.name = "standard error on a full device, lines rejected",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay1}},
       .changed = {{"20100611.prn", kDay1Prn}},
       .out = progress("20100611.txt") + count(1) +
              "\nLa sortie d'erreur n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stderr_to = "/dev/full"}},
      // The files the program opens must not take the closed streams'
      // numbers: the messages went into the output.
      {.name = "standard output and error closed",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt", "bad\n" + kDay2},
                 {"20100614.prn", "older output"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = "",
       .status = 1,
       .only = Only::Posix,
       .setting = {.streams_closed = true}},
      {.name = "standard output on a full device for the help",
       .args = {"-?"},
       .out = "",
       .err = "La sortie standard n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stdout_to = "/dev/full"}},
      // A read error must not pass for the end of the file.
      {.name = "input that cannot be read",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "@link:/proc/self/mem"}},
       .out = progress("20100611.txt") +
              "Erreur lecture fichier '20100611.txt'.\n  Cause : " +
              // Wine reports EIO as ERROR_NOT_READY.
              (testing_windows() ? "erreur systeme 21" : "erreur systeme 5") +
              ".\n",
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

// Whatever arrives must neither crash the program nor change an input.
TEST(EndToEnd, HostileInputs) {
  // Hundreds of megabytes without a line feed: 499 characters a line.
  const std::size_t huge_size = 300u << 20;
  std::string huge_messages;
  for (std::size_t line = 0; line * 499 < huge_size; ++line)
    huge_messages +=
        "->Ligne " + std::to_string(line) +
        " ignoree : la ligne est trop longue (498 caracteres au plus).\n";
  std::string nul_messages;
  for (int line = 0; line < 5; ++line)
    nul_messages +=
        "->Ligne " + std::to_string(line) +
        " ignoree : la ligne est trop longue (498 caracteres au plus).\n";
  const Case cases[] = {
      // Listed, then gone when it is opened.
      {.name = "an entry that vanished",
       .args = {"*.txt"},
       .files = {{"gone.txt", "@link:nowhere.txt"},
                 {"gone.prn", "older output"}},
       .out = progress("gone.txt") +
              "Erreur ouverture fichier 'gone.txt'\n  Cause : fichier ou "
              "dossier introuvable.\n",
       .status = 1,
       .only = Only::Posix},
      {.name = "a mask whose directory is a file",
       .args = {"20100614.txt/*.txt"},
       .files = {{"20100614.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier '20100614.txt' est introuvable ou illisible.\n",
       .status = 1},
      {.name = "one line of 300 MB",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(huge_size, 'A')}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = huge_messages,
       .status = 1,
       .only = Only::Posix},
      // Not nul.txt: that name is a device on Windows.
      {.name = "only NUL bytes",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(2000, '\0')}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = nul_messages,
       .status = 1},
      // The first byte ends the text: a file of no line is the header.
      {.name = "only Ctrl-Z bytes",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(100, '\x1A')}},
       .changed = {{"20100611.prn", kHeader}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
      // A spreadsheet's UTF-8 file keeps its first ISIN.
      {.name = "a byte-order mark",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt",
                  "\xEF\xBB\xBF"
                  "FR0000000001;A;1;2;3;4;5\r\n"}},
       .changed = {{"20100611.prn",
                    kHeader + "FR0000000001,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

// Waits up to ten seconds for `ready`; false if it never was.
template <typename Ready>
bool wait_until(Ready ready) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ready()) return true;
    usleep(10000);
  }
  return false;
}

// Starts a run of `*.txt` over a finished entry and one that is still being
// read when the interrupt comes: a named pipe whose writer sent more than
// the output buffer holds and waits; under Wine, which reads a named pipe as
// an empty file, a file large enough to take seconds. Returns the process
// id, and the pipe's writer in `writer`.
pid_t start_interruptible_run(const fs::path& dir, Files& files, int& writer) {
  std::string lines;
  while (lines.size() < (testing_windows() ? 200u << 20 : 1u << 20))
    lines += kDay2;
  files = {{"20100611.txt", kDay2},
           {"20100614.txt", testing_windows() ? lines : "@fifo"},
           {"20100614.prn", "older output"}};
  make_files(dir / "work", files);
  const pid_t pid = start_program(dir, {"*.txt"}, {});
  if (testing_windows()) return pid;
  const fs::path fifo = dir / "work" / "20100614.txt";
  EXPECT_TRUE(wait_until([&] {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    return writer >= 0;
  }));
  fcntl(writer, F_SETFL, 0);
  EXPECT_EQ(write(writer, lines.data(), lines.size()),
            static_cast<ssize_t>(lines.size()));
  return pid;
}

// An interrupt in the middle of a file: the partial output must not pass
// for a converted one nor stay behind, the older output of that name and the
// earlier entry's output stay, and the log holds what was printed.
TEST(EndToEnd, InterruptRemovesThePartialOutput) {
  // Wine turns SIGINT into the console's Ctrl-C event.
  const std::vector<int> signals =
      testing_windows() ? std::vector<int>{SIGINT}
                        : std::vector<int>{SIGINT,  SIGTERM, SIGHUP,
                                           SIGQUIT, SIGUSR1, SIGALRM};
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path dir =
        fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
    fs::remove_all(dir);
    Files files;
    int writer = -1;
    const pid_t pid = start_interruptible_run(dir, files, writer);
    // Wine's process ids are its own: the temporary name is looked for. The
    // first file's output is small: a large one is the second's.
    EXPECT_TRUE(wait_until([&] {
      for (const auto& entry : fs::directory_iterator(dir / "work")) {
        std::error_code error;
        const std::string name = entry.path().filename().string();
        if (name.starts_with(".cotconv-") && name.ends_with(".tmp") &&
            fs::file_size(entry.path(), error) > 65536 && !error)
          return true;
      }
      return false;
    }));
    kill(pid, signal_number);
    const int status = wait_for(pid);
    if (writer >= 0) close(writer);
    // Windows ends the process with STATUS_CONTROL_C_EXIT, of which the
    // exit code keeps the low byte.
    EXPECT_EQ(status, testing_windows() ? 0x3A : 128 + signal_number);
    Files expected = files;
    expected["20100611.prn"] = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
    EXPECT_EQ(list_files(dir / "work"), expected);
    EXPECT_EQ(read_whole(dir / "stdout"),
              console_bytes(kBanner + progress("20100611.txt") +
                            progress("20100614.txt")));
    fs::remove_all(dir);
  }
}

// Runs the program in a fresh `dir`/work holding `files`, and returns its
// status and the files it leaves.
std::pair<int, Files> run_in(const fs::path& dir, const Files& files,
                             const std::vector<std::string>& args,
                             const Setting& setting) {
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  make_files(dir / "work", files);
  const int status = wait_for(start_program(dir, args, setting));
  return {status, list_files(dir / "work")};
}

// Every file call that a three-file batch makes is made to fail in turn,
// with each usual error: whatever fails, the inputs and the older outputs are
// left as they were, every .prn present is complete, nothing else is left,
// and a status of 0 means that every file was converted. Interrupted calls
// and short reads and writes are mere delays.
TEST(EndToEnd, EveryFailingCallLeavesTheFilesSound) {
  // The emulators would only make the sweep slower.
  if (testing_windows() || std::getenv("COTCONV_PREFIX") != nullptr)
    GTEST_SKIP();
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  const Files files = {{"20100611.txt", kDay1},
                       {"20100611.prn", "older output"},
                       {"20100614.txt", kDay2},
                       {"20100615.txt", kDay1},
                       {"20100615.prn", "older output"}};
  const std::string counted = (fs::temp_directory_path() /
                               ("cotconv-calls-" + std::to_string(getpid())))
                                  .string();
  const auto [clean_status, converted] =
      run_in(dir, files, {"*.txt"},
             {.environment = {"COTCONV_FAULT_COUNT=" + counted}});
  ASSERT_EQ(clean_status, 0);
  const int calls = std::stoi(read_whole(counted));
  fs::remove(counted);
  ASSERT_GT(calls, 10);
  for (const char* error : {"EIO", "ENOSPC", "EACCES", "EINTR"}) {
    for (int call = 1; call <= calls; ++call) {
      SCOPED_TRACE(std::string(error) + " at call " + std::to_string(call));
      const auto [status, left] =
          run_in(dir, files, {"*.txt"},
                 {.environment = {"COTCONV_FAULT_AT=" + std::to_string(call),
                                  "COTCONV_FAULT_ERRNO="s + error}});
      if (error == "EINTR"s) {
        EXPECT_EQ(status, 0);
        EXPECT_EQ(left, converted);
        continue;
      }
      bool all_converted = true;
      for (const auto& [name, content] : left) {
        const auto before = files.find(name);
        const bool as_before =
            before != files.end() && before->second == content;
        const bool as_converted = converted.at(name) == content;
        EXPECT_TRUE(as_before || as_converted) << name;
      }
      for (const auto& [name, content] : converted) {
        const auto after = left.find(name);
        if (after == left.end() || after->second != content)
          all_converted = false;
        EXPECT_TRUE(after != left.end() || !files.contains(name)) << name;
      }
      EXPECT_TRUE(all_converted || status != 0);
      EXPECT_TRUE(status == 0 || status == 1) << status;
    }
  }
  const auto [short_status, short_left] =
      run_in(dir, files, {"*.txt"}, {.environment = {"COTCONV_FAULT_SHORT=1"}});
  EXPECT_EQ(short_status, 0);
  EXPECT_EQ(short_left, converted);
  fs::remove_all(dir);
}

// The output is a new file as any other: 0666 less the umask, not the 0600
// that a private temporary file would keep.
TEST(EndToEnd, TheOutputHasTheUmasksPermissions) {
  if (testing_windows()) GTEST_SKIP();
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
    SCOPED_TRACE(mask);
    const mode_t before = umask(mask);
    const auto [status, left] =
        run_in(dir, {{"20100614.txt", kDay2}}, {"*.txt"}, {});
    umask(before);
    EXPECT_EQ(status, 0);
    struct stat output {};
    ASSERT_EQ(stat((dir / "work" / "20100614.prn").c_str(), &output), 0);
    EXPECT_EQ(output.st_mode & 0777, 0666 & ~mask);
  }
  fs::remove_all(dir);
}

// Two runs at once into one folder: each writes its own temporary file, so
// the output left is whole and comes from one of them, and both succeed.
TEST(EndToEnd, TwoRunsAtOnceLeaveAWholeOutput) {
  std::string big;
  while (big.size() < (2u << 20)) big += kDay2;
  std::string plain = kHeader;
  std::string with_x = kHeader;
  for (std::size_t at = 0; at < big.size(); at += kDay2.size()) {
    plain += "1,D,100614,0,1,2,3,4,5,0\r\n";
    with_x += "X1,D,100614,0,1,2,3,4,5,0\r\n";
  }
  const fs::path root =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  fs::remove_all(root);
  // Each run has streams of its own and the same working directory.
  fs::create_directories(root / "one" / "work");
  fs::create_directories(root / "two");
  fs::create_directory_symlink(root / "one" / "work", root / "two" / "work");
  make_files(root / "one" / "work", {{"20100614.txt", big}});
  // Under Valgrind or qemu-user a round takes seconds: fewer show the same.
  const bool slow = !testing_windows() && std::getenv("COTCONV_PREFIX");
  const int rounds = slow ? 3 : 20;
  for (int round = 0; round < rounds; ++round) {
    SCOPED_TRACE("round " + std::to_string(round));
    const pid_t one = start_program(root / "one", {"20100614.txt"}, {});
    const pid_t two = start_program(root / "two", {"20100614.txt", "-x"}, {});
    EXPECT_EQ(wait_for(one), 0) << read_whole(root / "one" / "stdout");
    EXPECT_EQ(wait_for(two), 0) << read_whole(root / "two" / "stdout");
    const Files left = list_files(root / "one" / "work");
    EXPECT_EQ(left.size(), 2u);
    const std::string output = left.contains("20100614.prn")
                                   ? left.at("20100614.prn")
                                   : std::string("(none)");
    EXPECT_TRUE(output == plain || output == with_x) << output.substr(0, 200);
  }
  fs::remove_all(root);
}

// Runs at once over the same files: a file system gives the number of an
// output that another run replaced to a new file, which must not pass for
// an output of the first run ("already written for another file").
TEST(EndToEnd, RunsAtOnceOverManyFilesSkipNone) {
  // Under Wine, Valgrind or qemu-user a run takes seconds.
  const int file_count = std::getenv("COTCONV_PREFIX") ? 100 : 1500;
  const fs::path root =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  fs::remove_all(root);
  fs::create_directories(root / "in");
  Files inputs;
  for (int day = 0; day < file_count; ++day)
    inputs["2010" + std::to_string(1000 + day / 28 % 12 + 1).substr(2) +
           std::to_string(100 + day % 28 + 1).substr(1) + "-" +
           std::to_string(day) + ".txt"] = kDay2;
  make_files(root / "in", inputs);
  // Each run has streams of its own and the same working directory.
  const char* runs[] = {"a", "b", "c"};
  for (const char* run : runs) {
    fs::create_directory(root / run);
    fs::create_directory_symlink(root / "in", root / run / "work");
  }
  std::vector<pid_t> started;
  for (const char* run : runs)
    started.push_back(start_program(root / run, {"*.txt"}, {}));
  for (std::size_t i = 0; i < started.size(); ++i) {
    SCOPED_TRACE(runs[i]);
    EXPECT_EQ(wait_for(started[i]), 0);
    const std::string out = read_whole(root / runs[i] / "stdout");
    EXPECT_TRUE(out.ends_with(count(file_count))) << out.substr(0, 2000);
  }
  fs::remove_all(root);
}

// Started as nohup starts it, with a signal ignored: that signal must stay
// ignored, so the file is still converted; another signal still ends the run
// without leaving the partial output behind.
TEST(EndToEnd, AnIgnoredSignalStaysIgnored) {
  if (testing_windows()) GTEST_SKIP();  // a console sends no such signal
  // The writes after a signal that ended the program must not end the test.
  signal(SIGPIPE, SIG_IGN);
  std::string part;
  std::string records = kHeader;
  for (int i = 0; i < 6; ++i) {
    if (i < 3) part += kDay2;
    records += "1,D,100614,0,1,2,3,4,5,0\r\n";
  }
  const Files converted = {{"20100614.txt", "@fifo"},
                           {"20100614.prn", records}};
  struct Signals {
    const char* name;
    int ignored;
    int sent;
    int status;
    Files left;
  };
  const Signals cases[] = {
      {"SIGTERM ignored and sent", SIGTERM, SIGTERM, 0, converted},
      {"SIGHUP ignored and sent, as under nohup", SIGHUP, SIGHUP, 0, converted},
      {"SIGTERM ignored, SIGHUP sent",
       SIGTERM,
       SIGHUP,
       128 + SIGHUP,
       {{"20100614.txt", "@fifo"}}},
  };
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-e2e-" + std::to_string(getpid()));
  for (const Signals& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    make_files(dir / "work", {{"20100614.txt", "@fifo"}});
    const pid_t pid =
        start_program(dir, {"*.txt"}, {.ignored_signal = c.ignored});
    // The program reads the pipe once it has set its handlers.
    const fs::path fifo = dir / "work" / "20100614.txt";
    int writer = -1;
    EXPECT_TRUE(wait_until([&] {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      return writer >= 0;
    }));
    fcntl(writer, F_SETFL, 0);
    EXPECT_EQ(write(writer, part.data(), part.size()),
              static_cast<ssize_t>(part.size()));
    EXPECT_TRUE(wait_until([&] {
      for (const auto& entry : fs::directory_iterator(dir / "work"))
        if (entry.path().filename().string().ends_with(".tmp")) return true;
      return false;
    }));
    kill(pid, c.sent);
    // Fails once the program has ended.
    [[maybe_unused]] const ssize_t written =
        write(writer, part.data(), part.size());
    close(writer);
    EXPECT_EQ(wait_for(pid), c.status);
    EXPECT_EQ(list_files(dir / "work"), c.left);
  }
  fs::remove_all(dir);
}

const std::string kNoDate = "son nom ne commence pas par une date AAAAMMJJ.\n";
const std::string kHistoryHint =
    "  Ce fichier semble etre un historique : relancez avec l'option -i.\n";

// What the README and the manual page warn users of.
TEST(EndToEnd, DocumentedPitfalls) {
  const std::string history_index =
      "Indice exemple;RGA=FR0000000009;\n11/06/2010;1;2;3;4;5\n";
  const Case cases[] = {
      {.name = "history dates must have a four-digit year",
       .args = {"h.txt", "-i"},
       .files = {{"h.txt", "RGA=X\n1/6/2010;1;2;3;4;5\n11/06/10;1;2;3;4;5\n"}},
       .changed = {{"h.prn", kHeader + "X,D,100601,0,1,2,3,4,5,0\r\n"}},
       .out = progress("h.txt") + count(1),
       .err = "->Ligne 2 ignoree : date invalide\n",
       .status = 0},
      // A name that gives no day would date every record wrongly: skipped
      // before anything is created, and the run goes on.
      {.name = "daily names must begin with AAAAMMJJ",
       .args = {"*.txt"},
       .files = {{"Copie de 20100611.txt", kDay2},
                 {"cours_20100614.txt", kDay2},
                 {"20101311.txt", kDay2},
                 {"20100229.txt", kDay2},
                 {"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100229.txt") + "Fichier '20100229.txt' ignore : " +
              kNoDate + progress("20100614.txt") + progress("20101311.txt") +
              "Fichier '20101311.txt' ignore : " + kNoDate +
              progress("Copie de 20100611.txt") +
              "Fichier 'Copie de 20100611.txt' ignore : " + kNoDate +
              progress("cours_20100614.txt") +
              "Fichier 'cours_20100614.txt' ignore : " + kNoDate + count(1),
       .status = 1},
      // The wrong layout gives no record: the older output stays, and the
      // message says which option was meant.
      {.name = "a history file without -i",
       .args = {"*.txt"},
       .files = {{"indice.txt", history_index}, {"indice.prn", "older output"}},
       .out = progress("indice.txt") + "Fichier 'indice.txt' ignore : " +
              kNoDate + kHistoryHint + count(0),
       .status = 1},
      {.name = "a history file with a dated name without -i",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", history_index},
                 {"20100611.prn", "older output"}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' non converti : aucune ligne valide.\n" +
              kHistoryHint + count(0),
       .err = "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" +
              kHint +
              "->Ligne 1 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 1},
      {.name = "a daily file with -i",
       .args = {"20100614.txt", "-i"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint +
              "  Ce fichier semble etre un fichier du jour : relancez sans "
              "l'option -i.\n",
       .status = 1},
      {.name = "a daily file whose lines are all rejected",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\n"
                  "x;A;1;2;3;4;5\n"},
                 {"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") +
              "Fichier '20100614.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n",
       .status = 1},
      // The folder itself and its parent are passed over.
      {.name = "*.* matches . and .. on Windows",
       .args = {"*.*"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

// Files that a spreadsheet saved again, and the other inputs that gave
// records whose columns, ticker or date were not the line's.
TEST(EndToEnd, SpreadsheetResaves) {
  const std::string download =
      "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
      "FR0000000001;ALPHA INDUSTRIES;40.10;40.55;39.80;40.20;1234567\r\n"
      "012005;BETA SERVICES;12.50;12.90;12.10;12.45;5000\r\n"
      "FR0000000003;DELTA ENERGIE;3571.20;3590.10;3550.00;3585.35;98000\r\n";
  // Quotes, decimal commas, thousands spaces and no-break spaces, a space
  // after a code, as a French spreadsheet saves them.
  const std::string resaved =
      "\"Code\";\"Nom\";\"Ouverture\";\"Haut\";\"Bas\";\"Cloture\";"
      "\"Volume\"\r\n"
      "\"FR0000000001\";\"ALPHA INDUSTRIES\";\"40,10\";\"40,55\";\"39,80\";"
      "\"40,20\";\"1 234 567\"\r\n"
      "\"012005\";\"BETA SERVICES\";\"12,50\";\"12,90\";\"12,10\";\"12,45\";"
      "\"5\xA0"
      "000\"\r\n"
      "\"FR0000000003 \";\"DELTA ENERGIE\";\"3\xA0"
      "571,20\";\"3 590,10\";3550,00;\"3 585,35\";98 000\r\n";
  // The same in a "CSV UTF-8" export: its mark, its no-break spaces in two
  // bytes, and the narrow one of French thousands.
  std::string utf8_resaved = "\xEF\xBB\xBF";
  for (const char c : resaved)
    utf8_resaved += c == '\xA0' ? std::string("\xC2\xA0") : std::string(1, c);
  utf8_resaved.replace(utf8_resaved.find("3 590,10"), 8,
                       "3\xE2\x80\xAF"
                       "590,10");
  const std::string prn =
      kHeader +
      "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
      "12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0\r\n" +
      "FR0000000003,D,100611,0,3571.20,3590.10,3550.00,3585.35,98000,0\r\n";
  const std::string title =
      "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n";
  const std::string history_prn =
      kHeader +
      "FR0003500008,D,100611,0,3571.20,3590.10,3550.00,3585.35,0,0\r\n";
  const std::string stopped =
      "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n" +
      kHint;
  const Case cases[] = {
      {.name = "a daily file saved again gives the download's records",
       .args = {"*.txt"},
       .files = {{"20100611.txt", download}, {"20100611_tableur.txt", resaved}},
       .changed = {{"20100611.prn", prn}, {"20100611_tableur.prn", prn}},
       .out = progress("20100611.txt") + progress("20100611_tableur.txt") +
              count(2),
       .err = title + title,
       .status = 0},
      {.name = "a CSV UTF-8 export gives the download's records",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", utf8_resaved}},
       .changed = {{"20100611.prn", prn}},
       .out = progress("20100611.txt") + count(1),
       .err = title,
       .status = 0},
      {.name = "codes that named another security",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "FR0000120271 ;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "FR 0000120271;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "\"FR0000120271\";TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "12005,00;B;1;2;3;4;5\n12005,5;B;1;2;3;4;5\n"
                  "12/05;B;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn", kHeader +
                                        "FR0000120271,D,100614,0,40.10,40.55,"
                                        "39.80,40.20,1234567,0\r\n" +
                                        "FR0000120271,D,100614,0,40.10,40.55,"
                                        "39.80,40.20,1234567,0\r\n" +
                                        "12005,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 4 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 5 ignoree : code sicovam ou ISIN invalide\n",
       .status = 0},
      {.name = "prices without a digit and volumes with a comma",
       .args = {"20100614.txt"},
       .files =
           {{"20100614.txt",
             "1;A;n/a;2;3;4;5\n1;A;1;-;3;4;5\n1;A;1;2;.;4;5\n1;A;1;2;3;4;1,5\n"
             "1;A;1;2;3;4;1 234 567\n"}},
       .changed = {{"20100614.prn",
                    kHeader + "1,D,100614,0,1,2,3,4,1234567,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 0 ignoree : cours d'ouverture invalide\n"
              "->Ligne 1 ignoree : 'plus haut' invalide\n"
              "->Ligne 2 ignoree : 'plus bas' invalide\n"
              "->Ligne 3 ignoree : volume invalide\n",
       .status = 0},
      // Each was written before, and no charting program reads it.
      {.name = "prices and volumes with signs, letters or a thousands point",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "FR0000120271;TOTAL;4a5,10;45,8O;44.90;45.50;12x34\n"
                  "FR0000120272;T2;45,10 EUR;1;1;1;1 234\n"
                  "FR0000120273;T3;1;-45,80;1e3;45;0x10\n"
                  "FR0000120274;T4;1;2;+3;4;5\n"
                  "FR0000120275;T5;1;2;3;4;-5\n"
                  "FR0000120276;T6;1;2;3;4;1.234\n"
                  "FR0000120277;T7;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn",
                    kHeader + "FR0000120277,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 0 ignoree : cours d'ouverture invalide\n"
              "->Ligne 1 ignoree : cours d'ouverture invalide\n"
              "->Ligne 2 ignoree : 'plus haut' invalide\n"
              "->Ligne 3 ignoree : 'plus bas' invalide\n"
              "->Ligne 4 ignoree : volume invalide\n"
              "->Ligne 5 ignoree : volume invalide\n",
       .status = 0},
      {.name = "a quoted history file",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "\"CAC 40\";\"RGA=FR0003500008\";\r\n"
                  "\"11/06/2010\";\"3 571,20\";\"3 590,10\";\"3 550,00\";\"3 "
                  "585,35\";"
                  "\"0\"\r\n"}},
       .changed = {{"cac.prn", history_prn}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "history dates as spreadsheets write them",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "RGA=FR0003500008\n11/06/2010;1;2;3;4;5\n1/6/2010;1;2;3;4;5\n"
                  "11.06.2010;1;2;3;4;5\n11-06-2010;1;2;3;4;5\n2010-06-11;1;2;"
                  "3;4;5\n"
                  "29/02/2008;1;2;3;4;5\n"}},
       .changed = {{"cac.prn", kHeader +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100601,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,080229,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "history dates that are no dates",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "RGA=FR0003500008\n11/06/10;1;2;3;4;5\n31/06/2010;1;2;3;4;5\n"
                  "29/02/2010;1;2;3;4;5\n11/13/2010;1;2;3;4;5\n11/06/"
                  "2100;1;2;3;4;5\n"
                  "Date;1;2;3;4;5\n11/06/2010;1;2;3;4;5\n"}},
       .changed = {{"cac.prn",
                    kHeader + "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .err = "->Ligne 1 ignoree : date invalide\n->Ligne 2 ignoree : date "
              "invalide\n"
              "->Ligne 3 ignoree : date invalide\n->Ligne 4 ignoree : date "
              "invalide\n"
              "->Ligne 5 ignoree : date invalide\n->Ligne 6 ignoree : date "
              "invalide\n",
       .status = 0},
      // As a missing RGA= line: the run ends there.
      {.name = "an empty ticker after RGA= stops the run",
       .args = {"*.txt", "-i"},
       .files = {{"a.txt", "\"Indice\";\"RGA=\";\n11/06/2010;1;2;3;4;5\n"},
                 {"a.prn", "older output"},
                 {"b.txt", kHistory}},
       .out = progress("a.txt"),
       .err = stopped,
       .status = 1},
      {.name = "grouped options -xi",
       .args = {"cac.txt", "-xi"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed = {{"cac.prn",
                    kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "grouped options -ix",
       .args = {"cac.txt", "-ix"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed = {{"cac.prn",
                    kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "grouped options /IPX",
       .args = {"cac.txt", "/IPX"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed =
           {{"cac.prn",
             "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
             "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "a group with another letter is read by its second character",
       .args = {"20100614.txt", "-xz"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

// Little-endian UTF-16 bytes, with the FF FE mark a spreadsheet puts first.
std::string unicode_text(const std::u16string& text) {
  std::string bytes = "\xFF\xFE";
  for (char16_t unit : text) {
    bytes += static_cast<char>(unit & 0xFF);
    bytes += static_cast<char>(unit >> 8);
  }
  return bytes;
}

TEST(EndToEnd, LogsAndEncodingsUsersHave) {
  const std::string day_prn =
      kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n";
  const std::string history_prn =
      kHeader + "CAC\x80?,D,100611,0,1,2,3,4,5,0\r\n";
  const std::string history_err =
      "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // A C runtime that buffers a redirected standard error would put every
      // diagnostic after the count.
      {.name = "one log for both streams keeps the program's order",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay1}, {"20100614.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kDay1Prn}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100611.txt") + kDay1Err + progress("20100614.txt") +
              "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" +
              kHint + count(2),
       .status = 0,
       .setting = {.streams_merged = true}},
      // A spreadsheet's "Unicode text": the same records and messages as its
      // code page 1252 twin.
      {.name = "daily Unicode text and its twin",
       .args = {"*.txt"},
       .files = {{"20100611a.txt",
                  "Code\tNom\r\nFR0000000001\tSOCI\xC9T\xC9 "
                  "\x80\t40.10\t40.55\t39.80"
                  "\t40.20\t1234567\r\n"},
                 {"20100611u.txt",
                  unicode_text(
                      u"Code\tNom\r\nFR0000000001\tSOCI\u00C9T\u00C9 "
                      u"\u20AC\t40.10\t40.55\t39.80\t40.20\t1234567\r\n")}},
       .changed = {{"20100611a.prn", day_prn}, {"20100611u.prn", day_prn}},
       .out = progress("20100611a.txt") + progress("20100611u.txt") + count(2),
       .err = "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" +
              kHint +
              "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 0},
      // Characters outside the code page, a lone surrogate and a pair, become
      // '?'; an odd final byte ends the input.
      {.name = "history Unicode text",
       .args = {"*.txt", "-i"},
       .files = {{"cac.txt", unicode_text(u"Indice;RGA=CAC\u20AC\u4E2D\r\n"
                                          u"11/06/2010;1;2;3;4;5\r\n"
                                          u"\xD800;\U0001F600\r\n") +
                                 "\x31"},
                 {"cac_twin.txt",
                  "Indice;RGA=CAC\x80?\r\n11/06/2010;1;2;3;4;5\r\n?;?\r\n"}},
       .changed = {{"cac.prn", history_prn}, {"cac_twin.prn", history_prn}},
       .out = progress("cac.txt") + progress("cac_twin.txt") + count(2),
       .err = history_err + history_err,
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(EndToEnd, WindowsMasksAndNames) {
  const Files one_file = {{"in/20100611.txt", kDay2}};
  const std::string converted = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
  const Case cases[] = {
      // The mask must reach the program unexpanded by its runtime.
      {.name = "a bare *.txt converts every match",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .changed = {{"20100611.prn", converted}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100611.txt") + progress("20100614.txt") + count(2),
       .status = 0},
      {.name = "backslashes end the directory part",
       .args = {"in\\*.txt"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      {.name = "a drive and an absolute path",
       .args = {"{work}\\in\\*.txt"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("{work}\\in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // Without the drive's ':' as a separator the input path would lose
      // its drive.
      {.name = "a drive-relative mask",
       .args = {"z:*.txt"},
       .files = {{"20100611.txt", kDay2}},
       .changed = {{"20100611.prn", converted}},
       .out = progress("z:20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // The enumeration yields . and .. first: passed over unseen.
      {.name = "dot entries under dir\\*",
       .args = {"in\\*"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      {.name = "names match whatever their case",
       .args = {"*.TXT"},
       .files = {{"20100611.txt", kDay2}},
       .changed = {{"20100611.prn", converted}},
       .out = progress("20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // NUL, CON, PRN... are devices whatever the extension: the records
      // would vanish into one.
      {.name = "an output name that is a device",
       .args = {"in\\*.txt", "-i"},
       .files = {{"in/nul.txt", kCleanHistory}},
       .out = progress("in\\nul.txt") +
              "Erreur cr\xE9"
              "ation fichier 'nul.prn'.\n" +
              "  Cause : nom reserve par Windows a un peripherique (NUL, CON, "
              "PRN, AUX, COM1, LPT1...) : renommez le fichier d'entree.\n",
       .status = 1,
       .only = Only::Windows},
      // The charting program still shows the older output: it stays, and
      // the message says what to do.
      {.name = "an output held open by another program",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2},
                 {"20100611.prn", "older output"},
                 {"20100614.txt", kDay2}},
       .out = progress("20100611.txt") +
              "Erreur cr\xE9"
              "ation fichier '20100611.prn'.\n" +
              "  Cause : fichier ouvert dans un autre programme : fermez-le, "
              "puis relancez.\n",
       .status = 1,
       .only = Only::Windows,
       .setting = {.held_open = "20100611.prn"}},
      {.name = "a read-only output",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2},
                 {"20100611.prn", "@readonly:older output"}},
       .out =
           progress("20100611.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100611.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Windows},
      // OLD.prn is OLD.PRN on Windows: converting would destroy the input.
      {.name = "the output is the input under another case",
       .args = {"*.PRN", "-i"},
       .files = {{"OLD.PRN", kCleanHistory}},
       .out = progress("OLD.PRN") +
              "Fichier 'OLD.PRN' ignore : le fichier de sortie serait le "
              "fichier d'entree.\n" +
              count(0),
       .status = 1,
       .only = Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

// Hints that are right where the user is, the version, and the program's own
// accented letters as the user's locale wants them.
TEST(EndToEnd, MessagesRightWhereTheUserIs) {
  const Files one_file = {{"20100611.txt", kDay2}};
  const Files one_output = {
      {"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}};
  const std::string bad_line =
      "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n";
  const std::string utf8_help = help_with("\xC3\xA9");
  const Files latin1_name = {{"20100611caf\xE9.txt", kDay2},
                             {"20100611caf\xE9.prn", "@dir"}};
  const std::string kDirectoryNameCause =
      "  Cause : un dossier porte ce nom : renommez-le ou changez de "
      "dossier.\n";
  const std::string latin1_progress = progress("20100611caf\xE9.txt");
  const Case cases[] = {
      // The hint names what was typed, not a fixed -i.
      {.name = "mask-first hint with the option given",
       .args = {"-x", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err = "  Le masque vient en premier, les options ensuite : cotconv "
              "'*.txt' "
              "-x\n",
       .status = 2,
       .only = Only::Posix},
      {.name = "mask-first hint without apostrophes on Windows",
       .args = {"-x", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err =
           "  Le masque vient en premier, les options ensuite : cotconv *.txt "
           "-x\n",
       .status = 2,
       .only = Only::Windows},
      {.name = "mask-first hint with every option given, in order",
       .args = {"-p", "-x", "cours/*.txt", "-i"},
       .files = one_file,
       .out = "Option 'cours/*.txt' inconnue!\n" + kHelp,
       .err = mask_first("cours/*.txt", " -p -x -i"),
       .status = 2},
      // 'COTCONV ?' is no command on POSIX, and '?' a wildcard there.
      {.name = "per-line hint a POSIX shell can run",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = bad_line + "  lancez 'cotconv -h' pour obtenir de l'aide.\n",
       .status = 0,
       .only = Only::Posix},
      {.name = "per-line hint kept on Windows",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = bad_line + "  lancez 'COTCONV ?' pour obtenir de l'aide.\n",
       .status = 0,
       .only = Only::Windows},
      // No shell expanded anything: the user typed two masks.
      {.name = "two masks on Windows",
       .args = {"20100611.txt", "20100614.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .out = "Option '20100614.txt' inconnue!\n" + kHelp,
       .err = "  Un seul masque, suivi des options : cotconv *.txt -i\n",
       .status = 2,
       .only = Only::Windows},
      // The shell's prompt must not stick to the count on a terminal; a
      // file keeps the count's bytes (every other case).
      {.name = "count ends its line on a terminal",
       .args = {"*.txt"},
       .files = one_file,
       .changed = one_output,
       .out = progress("20100611.txt") + count(1) + "\n",
       .status = 0,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "count of a batch with a skipped entry on a terminal",
       .args = {"20100611"},
       .files = {{"20100611", kDay2}},
       .out =
           progress("20100611") +
           "Fichier '20100611' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0) + "\n",
       .status = 1,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "help on a terminal",
       .args = {"-h"},
       .out = kHelp,
       .status = 0,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "--version",
       .args = {"--version"},
       .out = "cotconv 1.7\n",
       .status = 0},
      {.name = "--version whatever follows",
       .args = {"--version", "-z", "*.txt"},
       .files = one_file,
       .out = "cotconv 1.7\n",
       .status = 0},
      // The accented letters as the locale's character set wants them;
      // names from the disk stay byte for byte.
      {.name = "help in a UTF-8 locale",
       .args = {"-?"},
       .out = utf8_help,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C.UTF-8"}, .utf8_locale = true}},
      {.name = "help in a UTF-8 locale from LANG",
       .args = {"-?"},
       .out = utf8_help,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"},
                   .utf8_locale = true}},
      {.name = "help in the C locale",
       .args = {"-?"},
       .out = kHelp,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C"}}},
      {.name = "creation error in a UTF-8 locale",
       .args = {"*.txt"},
       .files = latin1_name,
       .out = latin1_progress +
              "Erreur cr\xC3\xA9"
              "ation fichier '20100611caf\xE9.prn'.\n" +
              kDirectoryNameCause,
       .status = 1,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C.UTF-8"}, .utf8_locale = true}},
      {.name = "creation error in the C locale",
       .args = {"*.txt"},
       .files = latin1_name,
       .out = latin1_progress +
              "Erreur cr\xE9"
              "ation fichier '20100611caf\xE9.prn'.\n" +
              kDirectoryNameCause,
       .status = 1,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C"}}},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
