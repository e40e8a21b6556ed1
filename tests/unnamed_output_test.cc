#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <set>
#include <string>

#include "platform/platform.h"

namespace cotconv {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::set<std::string> names_in(const fs::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : fs::directory_iterator(folder))
    names.insert(entry.path().filename().string());
  return names;
}

// A folder of its own, and an unnamed output in it holding "records"; the
// test is skipped where the system has no such files.
struct UnnamedOutput : testing::Test {
  fs::path folder;
  std::string output;
  TemporaryNames names;
  FileHandle file;
  std::string temporary;

  void SetUp() override {
    const char* test =
        testing::UnitTest::GetInstance()->current_test_info()->name();
    folder =
        fs::temp_directory_path() / ("cotconv-unnamed-" + std::string(test));
    output = (folder / "20100614.prn").string();
    fs::remove_all(folder);
    fs::create_directories(folder);
    if (!create_unnamed_output(folder.string() + "/", names, file))
      GTEST_SKIP() << "no unnamed files here";
    ASSERT_TRUE(write_file(file, "records", 7));
  }
  void TearDown() override {
    keep_output_on_interrupt();
    fs::remove_all(folder);
  }
};

// Nothing of the output shows before it is named; then it shows whole,
// under its name alone.
TEST_F(UnnamedOutput, ShowsOnlyOnceNamed) {
  EXPECT_TRUE(names_in(folder).empty());
  ASSERT_TRUE(name_unnamed_output(file, output, names, temporary));
  EXPECT_TRUE(close_file(file));
  EXPECT_EQ(names_in(folder), std::set<std::string>{"20100614.prn"});
  EXPECT_EQ(read_whole(output), "records");
}

// A file made under the name since it was checked (another run at once) is
// replaced, as a rename replaces it, and no temporary name stays.
TEST_F(UnnamedOutput, ReplacesAFileThatTookTheNameSince) {
  std::ofstream(output) << "another run's";
  ASSERT_TRUE(name_unnamed_output(file, output, names, temporary));
  EXPECT_TRUE(close_file(file));
  EXPECT_EQ(names_in(folder), std::set<std::string>{"20100614.prn"});
  EXPECT_EQ(read_whole(output), "records");
}

// Closed without a name, as a failed entry's output is: nothing stays.
TEST_F(UnnamedOutput, ClosedUnnamedLeavesNothing) {
  EXPECT_TRUE(close_file(file));
  EXPECT_TRUE(names_in(folder).empty());
}

}  // namespace
}  // namespace cotconv
