#include "run/launch.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace cotconv;

namespace {

bool is_test_entry(const std::string& path) {
  for (const char* file : {"c:\\cours\\20100611.txt", "c:\\cours\\20100614.txt",
                           "d:\\h\\cac.txt", "c:\\cours"})
    if (path == file) return true;
  return false;
}

TEST(LaunchKind, AloneOnTheConsoleAndOnlyExistingEntries) {
  struct Case {
    bool alone;
    std::vector<const char*> args;  // after the program's name
    Launch launch;
  };
  const Case cases[] = {
      // A command prompt, a shell or a script: never a pause.
      {false, {}, Launch::Command},
      {false, {"c:\\cours\\20100611.txt"}, Launch::Command},
      {false, {"*.txt", "-i"}, Launch::Command},
      // A double-click: no argument, the help stays on screen.
      {true, {}, Launch::DoubleClick},
      {true, {"c:\\cours\\20100611.txt"}, Launch::Drop},
      {true,
       {"c:\\cours\\20100611.txt", "c:\\cours\\20100614.txt", "d:\\h\\cac.txt"},
       Launch::Drop},
      // A folder dropped among the files is dropped too.
      {true, {"c:\\cours", "c:\\cours\\20100611.txt"}, Launch::Drop},
      {true, {"c:\\cours"}, Launch::Drop},
      // Win+R or a shortcut with a mask or options: no drop.
      {true, {"*.txt"}, Launch::Window},
      {true, {"c:\\cours\\20100611.txt", "-i"}, Launch::Window},
      {true, {"-i", "c:\\cours\\20100611.txt"}, Launch::Window},
      {true, {""}, Launch::Window},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"cotconv.exe"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    SCOPED_TRACE(testing::Message() << c.alone << " " << c.args.size());
    EXPECT_EQ(launch_kind(c.alone, static_cast<int>(argv.size()), argv.data(),
                          is_test_entry),
              c.launch);
  }
}

}  // namespace
