#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/names.h"

namespace {

TEST(ParseCommandLine, FirstArgumentIsTheMaskOptionsBySecondCharacter) {
  struct Case {
    std::vector<const char*> args;  // after the program's name
    CommandAction action;
    bool history_layout;
    bool with_period;
    bool x_prefix;
    const char* bad_option;
  };
  using A = CommandAction;
  const Case cases[] = {
      {{}, A::NoArgument, false, true, false, ""},
      {{"?"}, A::HelpRequest, false, true, false, ""},
      {{"-?"}, A::HelpRequest, false, true, false, ""},
      {{"/?"}, A::HelpRequest, false, true, false, ""},
      {{"x?"}, A::HelpRequest, false, true, false, ""},
      {{"??"}, A::HelpRequest, false, true, false, ""},
      // Longer arguments are masks even with a '?'.
      {{"-?x"}, A::Convert, false, true, false, ""},
      {{"?x"}, A::Convert, false, true, false, ""},
      {{"*.txt"}, A::Convert, false, true, false, ""},
      // Only the second character counts.
      {{"*.txt", "-ix"}, A::Convert, true, true, false, ""},
      {{"*.txt", "/P"}, A::Convert, false, false, false, ""},
      {{"*.txt", "-x", "-I", "-p", "-x"}, A::Convert, true, false, true, ""},
      {{"*.txt", "-?"}, A::HelpRequest, false, true, false, ""},
      {{"*.txt", "i"}, A::UnknownOption, false, true, false, "i"},
      {{"*.txt", "?"}, A::UnknownOption, false, true, false, "?"},
      {{"*.txt", ""}, A::UnknownOption, false, true, false, ""},
      {{"*.txt", "-z", "-?"}, A::UnknownOption, false, true, false, "-z"},
      // A help request as the first argument wins over a bad option.
      {{"-?", "-z"}, A::HelpRequest, false, true, false, ""},
      // An option first is the mask; the mask after it a bad option.
      {{"-i", "*.txt"}, A::UnknownOption, false, true, false, "*.txt"},
  };
  for (const Case& c : cases) {
    std::vector<const char*> argv = {"cotconv"};
    argv.insert(argv.end(), c.args.begin(), c.args.end());
    std::string trace;
    for (const char* arg : argv) trace += std::string(arg) + " ";
    SCOPED_TRACE(trace);
    const CommandLine command =
        parse_command_line(static_cast<int>(argv.size()), argv.data(),
                           [](const std::string&) { return false; });
    EXPECT_EQ(command.action, c.action);
    if (c.action == A::UnknownOption) {
      EXPECT_EQ(command.bad_option, c.bad_option);
    }
    if (c.action == A::Convert) {
      EXPECT_EQ(command.options.file_mask, c.args[0]);
      EXPECT_EQ(command.options.history_layout, c.history_layout);
      EXPECT_EQ(command.options.with_period, c.with_period);
      EXPECT_EQ(command.options.x_prefix, c.x_prefix);
    }
  }
}

}  // namespace
