// Runs the real program (COTCONV_BINARY) as nohup and its kind do, with a
// signal set to be ignored before it starts, and sends it signals in the
// middle of a file. An ignored signal must stay ignored: the file is still
// converted. Another signal still ends the run without leaving the partial
// output behind.
//
// Signals are POSIX's: the Windows build, whose console sends no such thing,
// and the emulated builds leave this out.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <string.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

namespace fs = std::filesystem;

namespace {

using Files = std::map<std::string, std::string>;

const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The files of `dir`, a named pipe shown as "@fifo".
Files list_files(const fs::path& dir) {
  Files files;
  for (const auto& entry : fs::directory_iterator(dir))
    files[entry.path().filename().string()] =
        entry.is_fifo() ? "@fifo" : read_whole(entry.path());
  return files;
}

// Starts the program on "*.txt" in `work` with `ignored` set to be ignored
// and the other signals sent here at their default action.
pid_t start_program(const fs::path& work, int ignored, const int* sent_begin,
                    const int* sent_end) {
  const char* binary = std::getenv("COTCONV_BINARY");
  const pid_t pid = fork();
  if (pid == 0) {
    if (chdir(work.c_str()) != 0) _exit(126);
    const int null_fd = open("/dev/null", O_RDWR);
    if (null_fd < 0) _exit(126);
    dup2(null_fd, 0);
    dup2(null_fd, 1);
    dup2(null_fd, 2);
    // The runner's own dispositions, under nohup say, must not leak.
    for (const int* signal_number = sent_begin; signal_number != sent_end;
         ++signal_number)
      signal(*signal_number, SIG_DFL);
    signal(SIGPIPE, SIG_DFL);
    signal(ignored, SIG_IGN);
    setenv("LC_ALL", "C", 1);
    execl(binary ? binary : "cotconv", "cotconv", "*.txt",
          static_cast<char*>(nullptr));
    _exit(127);
  }
  return pid;
}

int wait_for(pid_t pid) {
  int status = 0;
  if (waitpid(pid, &status, 0) != pid) return -1;
  if (WIFEXITED(status)) return WEXITSTATUS(status);
  if (WIFSIGNALED(status)) return 128 + WTERMSIG(status);
  return -1;
}

template <typename Ready>
bool wait_until(Ready ready) {
  for (int tries = 0; tries < 1000; ++tries) {
    if (ready()) return true;
    usleep(10000);
  }
  return false;
}

bool holds_temporary_output(const fs::path& work) {
  for (const auto& entry : fs::directory_iterator(work)) {
    const std::string name = entry.path().filename().string();
    if (name.starts_with(".cotconv-") && name.ends_with(".tmp")) return true;
  }
  return false;
}

TEST(Signals, AnIgnoredSignalStaysIgnored) {
  // The writes after a signal that ended the program must not end the test.
  signal(SIGPIPE, SIG_IGN);
  const std::string line = "1;A;1;2;3;4;5\n";
  std::string first_part;
  std::string records = kHeader;
  for (int i = 0; i < 3; ++i) {
    first_part += line;
    records += "1,D,100614,0,1,2,3,4,5,0\r\n";
  }
  const std::string last_part = first_part;
  records += records.substr(kHeader.size());
  const Files converted = {{"20100614.txt", "@fifo"},
                           {"20100614.prn", records}};
  struct Case {
    const char* name;
    int ignored;
    int sent;
    int status;
    Files left;
  };
  const Case cases[] = {
      {"SIGTERM ignored and sent", SIGTERM, SIGTERM, 0, converted},
      {"SIGHUP ignored and sent, as under nohup", SIGHUP, SIGHUP, 0, converted},
      {"SIGTERM ignored, SIGHUP sent",
       SIGTERM,
       SIGHUP,
       128 + SIGHUP,
       {{"20100614.txt", "@fifo"}}},
  };
  const int sent_signals[] = {SIGTERM, SIGHUP};
  const fs::path work = fs::temp_directory_path() /
                        ("cotconv-signals-" + std::to_string(getpid()));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(work);
    fs::create_directories(work);
    const fs::path fifo = work / "20100614.txt";
    ASSERT_EQ(mkfifo(fifo.c_str(), 0644), 0);
    const pid_t pid = start_program(work, c.ignored, std::begin(sent_signals),
                                    std::end(sent_signals));
    ASSERT_GT(pid, 0);
    // The program reads the pipe once it has set its handlers.
    int writer = -1;
    EXPECT_TRUE(wait_until([&] {
      writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      return writer >= 0;
    }));
    fcntl(writer, F_SETFL, 0);
    EXPECT_EQ(write(writer, first_part.data(), first_part.size()),
              static_cast<ssize_t>(first_part.size()));
    EXPECT_TRUE(wait_until([&] { return holds_temporary_output(work); }));
    kill(pid, c.sent);
    // Fails once the program has ended.
    [[maybe_unused]] const ssize_t written =
        write(writer, last_part.data(), last_part.size());
    close(writer);
    EXPECT_EQ(wait_for(pid), c.status);
    EXPECT_EQ(list_files(work), c.left);
  }
  fs::remove_all(work);
}

}  // namespace
