// End-to-end: a memory shortage, wherever it comes, ends the run as a failed
// write does, and leaves the files as sound as any other failure.

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/runner.h"

namespace e2e {
namespace {

// Every allocation of a three-file batch, and of a large output, is made to
// fail in turn, alone and with every later one: the inputs and the older
// outputs are left as they were, every .prn present is complete, no temporary
// file is left, a status of 0 means that every file was converted, and a status
// of 1 says why without naming a temporary file. An allocation that failed in a
// file's work aborted the run, with nothing printed and its temporary file
// left.
TEST(OutputsThroughFaults, EveryFailingAllocationLeavesTheFilesSound) {
  // The fault library is a POSIX one; Valgrind puts its own operator new
  // before the library's, and qemu-user would only make the sweep slower.
  if (testing_windows() || std::getenv("COTCONV_PREFIX") != nullptr)
    GTEST_SKIP();
  const fs::path dir = case_directory();
  const struct {
    const char* name;
    Files files;
  } batches[] = {
      {"three files",
       {{"20100611.txt", kDay1},
        {"20100611.prn", "older output"},
        {"20100614.txt", kDay2},
        {"20100615.txt", kDay1},
        {"20100615.prn", "older output"}}},
      // Its blocks are written while the next is made: a shortage meanwhile
      // must not close the output under a block still being written.
      {"an output of three blocks",
       {{"20100614.txt", repeated(kDay2, 100000)},
        {"20100614.prn", "older output"}}},
  };
  for (const auto& [name, files] : batches) {
    SCOPED_TRACE(name);
    const std::string counted =
        (fs::temp_directory_path() /
         ("cotconv-allocations-" + std::to_string(getpid())))
            .string();
    const auto [clean_status, converted] =
        run_in(dir, files, {"*.txt"},
               {.environment = {"COTCONV_FAULT_NEW_COUNT=" + counted}});
    ASSERT_EQ(clean_status, 0);
    const int allocations = std::stoi(read_whole(counted));
    fs::remove(counted);
    ASSERT_GT(allocations, 5);
    for (const char* from_on : {"", "-"}) {
      for (int allocation = 1; allocation <= allocations; ++allocation) {
        const std::string at = std::to_string(allocation) + from_on;
        SCOPED_TRACE("allocation " + at);
        const auto [status, left] =
            run_in(dir, files, {"*.txt"},
                   {.environment = {"COTCONV_FAULT_NEW_AT=" + at}});
        const std::string out = read_whole(dir / "stdout");
        bool all_converted = true;
        for (const auto& [name, content] : left) {
          const auto before = files.find(name);
          const bool as_before =
              before != files.end() && before->second == content;
          EXPECT_TRUE(as_before || converted.contains(name)) << name;
          EXPECT_TRUE(as_before || (converted.contains(name) &&
                                    converted.at(name) == content))
              << name;
        }
        for (const auto& [name, content] : converted) {
          const auto after = left.find(name);
          if (after == left.end() || after->second != content)
            all_converted = false;
          EXPECT_TRUE(after != left.end() || !files.contains(name)) << name;
        }
        EXPECT_TRUE(status == 0 || status == 1) << status;
        EXPECT_TRUE(all_converted || status != 0);
        EXPECT_EQ(out.find(".cotconv-"), std::string::npos) << out;
        EXPECT_TRUE(status == 0 ||
                    out.find("  Cause : memoire insuffisante.\n") !=
                        std::string::npos ||
                    out.ends_with("Memoire insuffisante : le traitement "
                                  "s'arrete.\n"))
            << out;
        EXPECT_EQ(read_whole(dir / "stderr").find(".cotconv-"),
                  std::string::npos);
      }
    }
  }
  fs::remove_all(dir);
}

// The first allocation of the second file's output fails: its temporary
// file is removed, its older output kept, and the messages are those of a
// failed write.
TEST(OutputsThroughFaults, AMemoryShortageIsAWriteError) {
  if (testing_windows() || std::getenv("COTCONV_PREFIX") != nullptr)
    GTEST_SKIP();
  const fs::path dir = case_directory();
  const Files files = {{"20100611.txt", kDay2},
                       {"20100614.txt", kDay2},
                       {"20100614.prn", "older output"}};
  const std::string shortage =
      "Erreur ecriture fichier '20100614.prn'.\n  Cause : memoire "
      "insuffisante.\n";
  // Whichever allocation of the second file's work fails, the log is the
  // same from its progress line on.
  int shown = 0;
  for (int allocation = 1; allocation < 40; ++allocation) {
    SCOPED_TRACE("allocation " + std::to_string(allocation));
    const auto [status, left] =
        run_in(dir, files, {"*.txt"},
               {.environment = {"COTCONV_FAULT_NEW_AT=" +
                                std::to_string(allocation)}});
    const std::string out = read_whole(dir / "stdout");
    const std::string second = progress("20100614.txt") + shortage;
    if (!out.ends_with(second)) continue;
    ++shown;
    EXPECT_EQ(status, 1);
    EXPECT_EQ(out, kBanner + progress("20100611.txt") + second);
    Files expected = files;
    expected["20100611.prn"] = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
    EXPECT_EQ(left, expected);
  }
  EXPECT_GT(shown, 0);
  fs::remove_all(dir);
}

}  // namespace
}  // namespace e2e
