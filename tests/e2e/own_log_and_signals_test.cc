// End-to-end: a run never reads its own log, ends on every interrupt, even
// as the first process of a container, leaves its log up to the file being
// converted, and is never stopped by the leftovers of killed runs.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cstdlib>
#include <fstream>
#include <sstream>

#include "e2e/runner.h"

namespace e2e {
namespace {

// kDay2 converted under the name of 11 June 2010 (made when asked: kHeader
// is another file's).
std::string day2_on_11() { return kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"; }

// The log redirected into the mask's folder under a dated name: read as an
// input, it grew with its own rejected lines until the disk was full.
TEST(OwnLogAndSignals, TheRunsOwnLogIsNotRead) {
  const std::string log = (case_directory() / "work" / "20100611.txt").string();
  const std::string skipped =
      "Fichier '20100611.txt' ignore : c'est le journal de cette "
      "conversion.\n";
  const Case cases[] = {
      // Both streams into the dated log, as `> 20100611.txt 2>&1`.
      {.name = "the dated log of both streams",
       .args = {"*.txt"},
       .files = {{"20100611-a.txt", kDay1}, {"20100614.txt", kDay2}},
       .changed = {{"20100611-a.prn", kDay1Prn},
                   {"20100614.prn", kDay2Prn},
                   {"20100611.txt",
                    console_bytes(kBanner + progress("20100611-a.txt") +
                                  kDay1Err + progress("20100611.txt") +
                                  skipped + progress("20100614.txt") +
                                  count(2))}},
       .status = 1,
       // Wine cannot ask the identity of a stream that a POSIX runner
       // opened; under cmd's own redirection it can, and the check holds.
       .only = Only::Posix,
       .setting = {.streams_merged = true, .stdout_to = log.c_str()}},
      // Standard error alone into the log: its identity is asked too.
      {.name = "the dated log of standard error",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}, {"20100611.txt", ""}},
       .out = progress("20100611.txt") + skipped + progress("20100614.txt") +
              count(1),
       .status = 1,
       .only = Only::Posix,
       .setting = {.stderr_to = log.c_str()}},
  };
  for (const Case& c : cases) run_case(c);
}

// Kills of a run whose process id is always the same (a container's first
// process) each left a temporary name, until no name was left to take. The
// output replaces an older one, and so takes a temporary name.
TEST(OwnLogAndSignals, LeftoversOfKilledRunsStopNoRun) {
  Files files = {{"20100614.txt", kDay2}, {"20100614.prn", "older output"}};
  for (int n = 0; n < 100; ++n)
    files[".cotconv-1-" + std::to_string(n) + ".tmp"] = "leftover";
  run_case({.name = "100 leftovers",
            .args = {"*.txt"},
            .files = files,
            .changed = {{"20100614.prn", kDay2Prn}},
            .out = progress("20100614.txt") + count(1)});
}

// What the kernel says the process waits in.
std::string waiting_in(pid_t pid) {
  return read_whole("/proc/" + std::to_string(pid) + "/wchan");
}

// A run of `*.txt` over `first` (when given) and then a named pipe, sent
// SIGTERM once `ready` holds: its log must end with the pipe's progress
// line, nothing must be left behind, and the older output stays.
void interrupt_before_the_pipe(const char* name, bool first,
                               bool open_the_pipe) {
  SCOPED_TRACE(name);
  const fs::path dir = case_directory();
  fs::remove_all(dir);
  Files files = {{"20100614.txt", "@fifo"}, {"20100614.prn", "older output"}};
  if (first) files["20100611.txt"] = kDay2;
  make_files(dir / "work", files);
  const pid_t pid = start_program(dir, {"*.txt"}, {});
  const fs::path fifo = dir / "work" / "20100614.txt";
  int writer = -1;
  if (open_the_pipe) {
    // Opened, the pipe holds the run in its first read: no output block has
    // been written.
    writer = open_pipe_writer(fifo);
    EXPECT_TRUE(wait_until(
        [&] { return waiting_in(pid).find("read") != std::string::npos; }));
  } else {
    // The run waits in the pipe's opening, just after the rename.
    EXPECT_TRUE(wait_until([&] {
      return waiting_in(pid).find("partner") != std::string::npos ||
             waiting_in(pid).find("fifo") != std::string::npos;
    }));
  }
  kill(pid, SIGTERM);
  EXPECT_EQ(wait_for(pid), 128 + SIGTERM);
  if (writer >= 0) close(writer);
  if (first) files["20100611.prn"] = day2_on_11();
  EXPECT_EQ(list_files(dir / "work"), files);
  EXPECT_EQ(read_whole(dir / "stdout"),
            kBanner + (first ? progress("20100611.txt") : "") +
                progress("20100614.txt"));
  fs::remove_all(dir);
}

// The progress line of the file being converted was still in the stream's
// buffer: between a rename and the next file's first output block, and at
// start-up.
TEST(OwnLogAndSignals, AnInterruptLeavesTheProgressLine) {
  if (testing_windows()) GTEST_SKIP();  // Wine reads a pipe as an empty file
  interrupt_before_the_pipe("just after a rename", true, false);
  interrupt_before_the_pipe("before the next file's first output block", true,
                            true);
  interrupt_before_the_pipe("before the first output block", false, true);
}

// The command that makes the program the first process of a namespace of
// its own, or empty when the system does not allow one.
std::string first_process_prefix() {
  for (const char* command :
       {"unshare -pf --mount-proc", "unshare -pfr --mount-proc"})
    if (std::system((std::string(command) + " true >/dev/null 2>&1").c_str()) ==
        0)
      return command;
  return "";
}

// As the first process of a container, the signal's own action was ignored:
// the run wrote on into the removed file, then named a file that did not
// exist, and a signal between two files was lost.
TEST(OwnLogAndSignals, AContainersFirstProcessEndsOnItsSignal) {
  // Valgrind and qemu-user would be that first process, not the program.
  if (testing_windows() || std::getenv("COTCONV_PREFIX") != nullptr)
    GTEST_SKIP();
  const std::string unshare = first_process_prefix();
  if (unshare.empty()) GTEST_SKIP() << "unshare is not allowed here";
  const char* prefix = std::getenv("COTCONV_PREFIX");
  const std::string saved = prefix ? prefix : "";
  setenv("COTCONV_PREFIX", (unshare + " " + saved).c_str(), 1);
  const fs::path dir = case_directory();
  fs::remove_all(dir);
  Files files = {{"20100611.txt", kDay2},
                 {"20100614.txt", "@fifo"},
                 {"20100614.prn", "older output"}};
  for (int n = 0; n < 100; ++n)
    files[".cotconv-1-" + std::to_string(n) + ".tmp"] = "leftover";
  make_files(dir / "work", files);
  const pid_t outer = start_program(dir, {"*.txt"}, {});
  // The program is the child of unshare, as the host numbers it.
  pid_t inner = -1;
  EXPECT_TRUE(wait_until([&] {
    std::ifstream children("/proc/" + std::to_string(outer) + "/task/" +
                           std::to_string(outer) + "/children");
    return static_cast<bool>(children >> inner);
  }));
  std::string lines;
  while (lines.size() < (1u << 20)) lines += kDay2;
  const fs::path fifo = dir / "work" / "20100614.txt";
  int writer = open_pipe_writer(fifo);
  signal(SIGPIPE, SIG_IGN);
  // Half the lines: the run waits for the rest in the middle of the file.
  [[maybe_unused]] const ssize_t written =
      write(writer, lines.data(), lines.size() / 2);
  EXPECT_TRUE(wait_until([&] {
    for (const auto& entry : fs::directory_iterator(dir / "work")) {
      const std::string name = entry.path().filename().string();
      if (name.starts_with(".cotconv-") && name.size() == 23) return true;
    }
    return false;
  }));
  kill(inner, SIGTERM);
  EXPECT_EQ(wait_for(outer), 128 + SIGTERM);
  close(writer);
  setenv("COTCONV_PREFIX", saved.c_str(), 1);
  if (prefix == nullptr) unsetenv("COTCONV_PREFIX");
  files["20100611.prn"] = day2_on_11();
  EXPECT_EQ(list_files(dir / "work"), files);
  EXPECT_EQ(read_whole(dir / "stdout"),
            kBanner + progress("20100611.txt") + progress("20100614.txt"));
  fs::remove_all(dir);
}

}  // namespace
}  // namespace e2e
