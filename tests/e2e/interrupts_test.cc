// End-to-end: Outputs stay whole through interrupts, failing calls and runs at
// once.

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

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
  writer = open_pipe_writer(fifo);
  EXPECT_EQ(write(writer, lines.data(), lines.size()),
            static_cast<ssize_t>(lines.size()));
  return pid;
}

// An interrupt in the middle of a file: the partial output must not pass
// for a converted one nor stay behind, the older output of that name and the
// earlier entry's output stay, and the log holds what was printed.
TEST(OutputsThroughFaults, InterruptRemovesThePartialOutput) {
  // Wine turns SIGINT into the console's Ctrl-C event.
  const std::vector<int> signals =
      testing_windows() ? std::vector<int>{SIGINT}
                        : std::vector<int>{SIGINT,  SIGTERM, SIGHUP,
                                           SIGQUIT, SIGUSR1, SIGALRM};
  for (const int signal_number : signals) {
    SCOPED_TRACE(strsignal(signal_number));
    const fs::path dir = case_directory();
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

// Every file call that a three-file batch makes is made to fail in turn,
// with each usual error: whatever fails, the inputs and the older outputs are
// left as they were, every .prn present is complete, nothing else is left,
// and a status of 0 means that every file was converted. Interrupted calls
// and short reads and writes are mere delays.
TEST(OutputsThroughFaults, EveryFailingCallLeavesTheFilesSound) {
  // The emulators would only make the sweep slower.
  if (testing_windows() || std::getenv("COTCONV_PREFIX") != nullptr)
    GTEST_SKIP();
  const fs::path dir = case_directory();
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

// What a run that started in `dir` wrote on both streams: a failure of a
// run among others may come from outside the program (a sanitizer's report,
// a full disk), and only standard error says so.
std::string streams_of(const fs::path& dir) {
  return "stdout: " + read_whole(dir / "stdout") +
         "\nstderr: " + read_whole(dir / "stderr");
}

// Two runs at once into one folder: each writes its own temporary file, so
// the output left is whole and comes from one of them, and both succeed.
TEST(OutputsThroughFaults, TwoRunsAtOnceLeaveAWholeOutput) {
  std::string big;
  while (big.size() < (2u << 20)) big += kDay2;
  std::string plain = kHeader;
  std::string with_x = kHeader;
  for (std::size_t at = 0; at < big.size(); at += kDay2.size()) {
    plain += "1,D,100614,0,1,2,3,4,5,0\r\n";
    with_x += "X1,D,100614,0,1,2,3,4,5,0\r\n";
  }
  const fs::path root = case_directory();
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
    EXPECT_EQ(wait_for(one), 0) << streams_of(root / "one");
    EXPECT_EQ(wait_for(two), 0) << streams_of(root / "two");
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
TEST(OutputsThroughFaults, RunsAtOnceOverManyFilesSkipNone) {
  // Under Wine, Valgrind or qemu-user a run takes seconds.
  const int file_count = std::getenv("COTCONV_PREFIX") ? 100 : 1500;
  const fs::path root = case_directory();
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
    EXPECT_EQ(wait_for(started[i]), 0) << streams_of(root / runs[i]);
    const std::string out = read_whole(root / runs[i] / "stdout");
    EXPECT_TRUE(out.ends_with(count(file_count))) << out.substr(0, 2000);
  }
  fs::remove_all(root);
}

// Started as nohup starts it, with a signal ignored: that signal must stay
// ignored, so the file is still converted; another signal still ends the run
// without leaving the partial output behind.
TEST(OutputsThroughFaults, AnIgnoredSignalStaysIgnored) {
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
  const fs::path dir = case_directory();
  for (const Signals& c : cases) {
    SCOPED_TRACE(c.name);
    fs::remove_all(dir);
    fs::create_directories(dir / "work");
    make_files(dir / "work", {{"20100614.txt", "@fifo"}});
    const pid_t pid =
        start_program(dir, {"*.txt"}, {.ignored_signal = c.ignored});
    // The program reads the pipe once it has set its handlers.
    const fs::path fifo = dir / "work" / "20100614.txt";
    int writer = open_pipe_writer(fifo);
    EXPECT_EQ(write(writer, part.data(), part.size()),
              static_cast<ssize_t>(part.size()));
    EXPECT_TRUE(wait_until([&] { return writing_output(pid, dir / "work"); }));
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

}  // namespace
}  // namespace e2e
