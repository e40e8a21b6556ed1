#include "e2e/runner.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <termios.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>

namespace e2e {

static std::vector<std::string> command_for(
    const std::vector<std::string>& args, bool typed_ahead = false) {
  std::vector<std::string> command;
  if (const char* prefix = std::getenv("COTCONV_PREFIX")) {
    std::istringstream words(prefix);
    for (std::string word; words >> word;) command.push_back(word);
  }
  const char* binary = std::getenv("COTCONV_BINARY");
  command.push_back(binary ? binary : "cotconv");
  if (typed_ahead) {
    const char* typist = std::getenv("COTCONV_TYPE_AHEAD");
    command.back() = typist ? typist : "type_ahead";
    command.push_back(program_path(binary ? binary : "cotconv"));
  }
  command.insert(command.end(), args.begin(), args.end());
  return command;
}

// The status as a shell shows it: the exit code, or 128 and the signal's
// number; -1 when the program could not be waited for.
static int shell_status(int wait_status) {
  if (WIFEXITED(wait_status)) return WEXITSTATUS(wait_status);
  if (WIFSIGNALED(wait_status)) return 128 + WTERMSIG(wait_status);
  return -1;
}

// In the child: makes the program load the fault library first.
static void preload_fault_library() {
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
static void set_environment(const Setting& setting) {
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
static int open_terminal(std::string& slave) {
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
                    const Setting& setting, int* terminal) {
  const std::string work = (dir / "work").string();
  const std::vector<std::string> command =
      command_for(args, setting.enter_typed_ahead);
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
  const bool with_terminal = setting.stdout_terminal || setting.own_console;
  const int master = with_terminal ? open_terminal(slave) : -1;
  if (with_terminal && (master < 0 || terminal == nullptr)) return -1;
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
    const int in_fd = setting.own_console
                          ? open(slave.c_str(), O_RDWR | O_NOCTTY)
                          : open("/dev/null", O_RDONLY);
    if (setting.own_console) close(master);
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
  if (with_terminal) *terminal = master;
  return pid;
}

// Everything the program wrote to the terminal, once it has ended: the
// reading side keeps the bytes until they are read, then reports the end.
static std::string read_terminal(int terminal) {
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

// True when a run whose streams went to `dir`/stdout and `dir`/stderr was
// never started: Wine now and then fails before the program's first
// instruction ("failed to map the shared user data", which WINEDEBUG=-all
// hides), with the status 1 and not a byte in either stream. The program
// never ends so by itself, since its banner goes out before anything else.
static bool wine_did_not_start(const fs::path& dir, const Setting& setting,
                               int status) {
  if (!testing_windows() || status != 1 || setting.stdout_to != nullptr ||
      setting.stderr_to != nullptr || setting.stdout_pipe_closed ||
      setting.streams_closed || setting.streams_merged ||
      setting.stdout_terminal || setting.own_console)
    return false;
  std::error_code error;
  const bool out_empty = fs::file_size(dir / "stdout", error) == 0 && !error;
  const bool err_empty = fs::file_size(dir / "stderr", error) == 0 && !error;
  return out_empty && err_empty;
}

// Runs the program as start_program does and waits for its status; a run
// that Wine did not start is started again, once, and said so.
static int run_and_wait(const fs::path& dir,
                        const std::vector<std::string>& args,
                        const Setting& setting) {
  const int status = wait_for(start_program(dir, args, setting));
  if (!wine_did_not_start(dir, setting, status)) return status;
  std::fprintf(stderr, "Wine did not start the program in %s; once more\n",
               dir.string().c_str());
  return wait_for(start_program(dir, args, setting));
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
  // Wine's view of the root, spelt as it names the current folder.
  std::string windows = "Z:" + path.string();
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
static pid_t hold_open(const fs::path& dir, const char* name) {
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

static void release(const fs::path& dir, pid_t holder) {
  if (holder < 0) return;
  std::ofstream(dir / "release") << "";
  wait_for(holder);
}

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

std::string with_temporary(std::string text, const fs::path& work) {
  if (text.find("{tmp}") == std::string::npos) return text;
  std::string left = "(no temporary file)";
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    // Ten random letters and digits, which no run of the same id repeats.
    if (name.starts_with(".cotconv-") && name.ends_with(".tmp") &&
        name.size() == 23 &&
        std::all_of(name.begin() + 9, name.end() - 4, [](char c) {
          return (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
        }))
      left = name;
  }
  for (std::size_t at; (at = text.find("{tmp}")) != std::string::npos;)
    text.replace(at, 5, left);
  return text;
}

fs::path case_directory() {
  return fs::temp_directory_path() /
         ("cotconv-e2e-" + std::to_string(getpid()));
}

bool has_unnamed_files(const fs::path& folder) {
  const int fd = open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, 0600);
  if (fd < 0) return false;
  close(fd);
  return true;
}

bool writing_output(pid_t pid, const fs::path& work) {
  std::error_code error;
  for (const auto& entry : fs::directory_iterator(work, error)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".cotconv-") && name.ends_with(".tmp")) return true;
  }
  // /proc shows an unnamed file as its folder, '#' and its inode number.
  const std::string unnamed = (fs::canonical(work, error) / "#").string();
  const fs::path open_files = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : fs::directory_iterator(open_files, error)) {
    const fs::path target = fs::read_symlink(entry.path(), error);
    if (!error && target.string().starts_with(unnamed)) return true;
  }
  return false;
}

int open_pipe_writer(const fs::path& fifo) {
  int writer = -1;
  EXPECT_TRUE(wait_until([&] {
    writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    return writer >= 0;
  }));
  if (writer >= 0) fcntl(writer, F_SETFL, 0);
  return writer;
}

void run_case(const Case& c) {
  if (c.only == (testing_windows() ? Only::Posix : Only::Windows)) return;
  if (c.setting.utf8_locale && std::getenv("COTCONV_NO_UTF8_LOCALE")) return;
  // A program run through another (Valgrind, qemu-user) would meet the
  // closed streams in that one first.
  if (c.setting.streams_closed && std::getenv("COTCONV_PREFIX")) return;
  SCOPED_TRACE(c.name);
  const fs::path dir = case_directory();
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  make_files(dir / "work", c.files);
  const std::string work = program_path(dir / "work");
  std::vector<std::string> args;
  for (const std::string& arg : c.args) args.push_back(with_work(arg, work));
  const pid_t holder = hold_open(dir, c.setting.held_open);
  int terminal = -1;
  int status;
  if (c.setting.stdout_terminal || c.setting.own_console) {
    const pid_t pid = start_program(dir, args, c.setting, &terminal);
    if (c.setting.own_console) answer_pause(dir, pid, terminal);
    status = wait_for(pid);
  } else {
    status = run_and_wait(dir, args, c.setting);
  }
  release(dir, holder);
  Files expected = c.files;
  for (const auto& [name, content] : c.changed) {
    if (content == "@gone")
      expected.erase(name);
    else
      expected[with_temporary(name, dir / "work")] = content;
  }
  if (c.setting.stdout_terminal) {
    EXPECT_EQ(read_terminal(terminal),
              kBanner + with_temporary(with_work(c.out, work), dir / "work"));
  } else if (!c.setting.stdout_pipe_closed && !c.setting.streams_closed &&
             c.setting.stdout_to == nullptr) {
    EXPECT_EQ(read_whole(dir / "stdout"),
              console_bytes(kBanner + with_temporary(with_work(c.out, work),
                                                     dir / "work")));
  }
  if (c.setting.stderr_to == nullptr && !c.setting.streams_closed)
    expect_same_text(read_whole(dir / "stderr"),
                     console_bytes(with_work(c.err, work)));
  EXPECT_EQ(status, c.status);
  EXPECT_EQ(list_files(dir / "work"), expected);
  fs::remove_all(dir);
}

// fail with `error`.
Setting failing(const char* calls, const char* at, const char* error) {
  return {.environment = {"COTCONV_FAULT_CALLS="s + calls,
                          "COTCONV_FAULT_AT="s + at,
                          "COTCONV_FAULT_ERRNO="s + error}};
}

// Runs the program in a fresh `dir`/work holding `files`, and returns its
// status and the files it leaves.
std::pair<int, Files> run_in(const fs::path& dir, const Files& files,
                             const std::vector<std::string>& args,
                             const Setting& setting) {
  fs::remove_all(dir);
  fs::create_directories(dir / "work");
  make_files(dir / "work", files);
  const int status = run_and_wait(dir, args, setting);
  return {status, list_files(dir / "work")};
}

}  // namespace e2e
