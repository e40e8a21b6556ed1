#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include "platform/platform.h"

namespace cotconv {
namespace {

namespace fs = std::filesystem;

std::string read_whole(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// A writer behind the caller, as the batch uses it: two blocks that take
// turns, each filled again only once the next has been handed over. The
// file holds every block, in order, as each was when handed over.
TEST(WriteBehind, WritesEachBlockInTurnAsHandedOver) {
  const fs::path root = fs::temp_directory_path() / "cotconv-write-behind";
  fs::remove_all(root);
  fs::create_directories(root);
  TemporaryNames names;
  std::string name;
  FileHandle file;
  ASSERT_TRUE(create_temporary_output(root.string() + "/", names, name, file));
  keep_output_on_interrupt();
  WriteBehind* writer = nullptr;
  std::string blocks[2];
  std::string expected;
  for (int i = 0; i < 50; ++i) {
    std::string& block = blocks[i % 2];
    block.assign(4096 + static_cast<std::size_t>(i),
                 static_cast<char>('A' + i % 26));
    expected += block;
    ASSERT_TRUE(
        write_behind(writer, file, block.data(), block.size(), i % 3 == 0));
  }
  EXPECT_EQ(wait_written(writer), 0);
  end_write_behind(writer);
  EXPECT_TRUE(close_file(file));
  EXPECT_EQ(read_whole(name), expected);
  fs::remove_all(root);
}

// A block that cannot be written: its error is the one a write in place
// leaves, given back when the block is waited for, or at once where the
// block is written in place.
TEST(WriteBehind, AFailedBlockGivesBackItsWritesError) {
  const fs::path root =
      fs::temp_directory_path() / "cotconv-write-behind-fails";
  fs::remove_all(root);
  fs::create_directories(root);
  const std::string path = (root / "input.txt").string();
  std::ofstream(path) << "read only";
  FileHandle file;
  InputStatus status;
  ASSERT_EQ(open_input_file(path, file, status, false), InputOpening::Opened);
  const std::string block = "a block";
  ASSERT_FALSE(write_file(file, block.data(), block.size()));
  const int in_place = last_system_error();
  WriteBehind* writer = nullptr;
  if (write_behind(writer, file, block.data(), block.size(), false))
    EXPECT_EQ(wait_written(writer), in_place);
  else
    EXPECT_EQ(last_system_error(), in_place);
  // Waited for once: the error is not given again.
  EXPECT_EQ(wait_written(writer), 0);
  end_write_behind(writer);
  EXPECT_TRUE(close_file(file));
  fs::remove_all(root);
}

}  // namespace
}  // namespace cotconv
