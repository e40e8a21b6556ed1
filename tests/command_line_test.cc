#include "run/command_line.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "run/names.h"

using namespace cotconv;

namespace {

struct Case {
  std::vector<const char*> args;  // after the program's name
  CommandAction action;
  bool history_layout;
  bool with_period;
  bool x_prefix;
  const char* bad_option;
};

void check(const Case& c, EntryTest names_entry) {
  std::vector<const char*> argv = {"cotconv"};
  argv.insert(argv.end(), c.args.begin(), c.args.end());
  std::string trace;
  for (const char* arg : argv) trace += std::string(arg) + " ";
  SCOPED_TRACE(trace);
  const CommandLine command = parse_command_line(static_cast<int>(argv.size()),
                                                 argv.data(), names_entry);
  EXPECT_EQ(command.action, c.action);
  if (c.action == CommandAction::UnknownOption) {
    EXPECT_EQ(command.bad_option, c.bad_option);
  }
  if (c.action == CommandAction::Convert) {
    EXPECT_EQ(command.options.file_mask, c.args[0]);
    EXPECT_EQ(command.options.history_layout, c.history_layout);
    EXPECT_EQ(command.options.with_period, c.with_period);
    EXPECT_EQ(command.options.x_prefix, c.x_prefix);
  }
}

TEST(ParseCommandLine, FirstArgumentIsTheMaskOptionsBySecondCharacter) {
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
      // The second character counts, unless every one after it is an
      // option letter.
      {{"*.txt", "/P"}, A::Convert, false, false, false, ""},
      {{"*.txt", "-i?"}, A::Convert, true, true, false, ""},
      {{"*.txt", "-iz"}, A::Convert, true, true, false, ""},
      {{"*.txt", "-pi2"}, A::Convert, false, false, false, ""},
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
      {{"-h"}, A::HelpRequest, false, true, false, ""},
      {{"--help"}, A::HelpRequest, false, true, false, ""},
      // Only as the first argument.
      {{"*.txt", "--help"}, A::UnknownOption, false, true, false, "--help"},
      {{"-hx"}, A::Convert, false, true, false, ""},
      // --version first, whatever follows; elsewhere an option like any.
      {{"--version"}, A::VersionRequest, false, true, false, ""},
      {{"--version", "-z", "*.txt"}, A::VersionRequest, false, true, false, ""},
      {{"*.txt", "--version"},
       A::UnknownOption,
       false,
       true,
       false,
       "--version"},
      {{"--versions"}, A::Convert, false, true, false, ""},
  };
  for (const Case& c : cases)
    check(c, [](const std::string&) { return false; });
}

TEST(ParseCommandLine, GroupedOptionLettersSetEach) {
  using A = CommandAction;
  const Case cases[] = {
      {{"*.txt", "-xi"}, A::Convert, true, true, true, ""},
      {{"*.txt", "-ix"}, A::Convert, true, true, true, ""},
      {{"*.txt", "/IPX"}, A::Convert, true, false, true, ""},
      {{"*.txt", "-pP"}, A::Convert, false, false, false, ""},
      {{"*.txt", "-xx"}, A::Convert, false, true, true, ""},
      {{"*.txt", "-px", "-i"}, A::Convert, true, false, true, ""},
      // Any first character, as for the other options.
      {{"*.txt", "+ip"}, A::Convert, true, false, false, ""},
      // A group is three characters or more.
      {{"*.txt", "xi"}, A::Convert, true, true, false, ""},
      // A '?' or another letter is no option letter: the second decides.
      {{"*.txt", "-x?"}, A::Convert, false, true, true, ""},
      {{"*.txt", "-?x"}, A::HelpRequest, false, true, false, ""},
      {{"*.txt", "-zi"}, A::UnknownOption, false, true, false, "-zi"},
  };
  for (const Case& c : cases)
    check(c, [](const std::string&) { return false; });
}

// Names that a shell made of an unquoted *.txt are no options, however
// they begin; two characters beginning with '-' or '/' always are.
TEST(ParseCommandLine, NamesOfExistingEntriesAreNoOptions) {
  using A = CommandAction;
  const Case cases[] = {
      {{"cac40.txt", "ix35.txt", "sp500.txt", "-i"},
       A::UnknownOption,
       false,
       true,
       false,
       "ix35.txt"},
      {{"*.txt", "/tmp/ix35.txt"},
       A::UnknownOption,
       false,
       true,
       false,
       "/tmp/ix35.txt"},
      {{"*.txt", "-ix"}, A::UnknownOption, false, true, false, "-ix"},
      // Names that exist nowhere stay options, as ever.
      {{"*.txt", "ix36.txt"}, A::Convert, false, true, true, ""},
      {{"*.txt", "-x", "/p", "-i"}, A::Convert, true, false, true, ""},
  };
  for (const Case& c : cases)
    check(c, [](const std::string& argument) {
      for (const char* name :
           {"ix35.txt", "sp500.txt", "/tmp/ix35.txt", "-ix", "-x", "/p", "-i"})
        if (argument == name) return true;
      return false;
    });
}

TEST(IsOptionShaped, TwoCharactersBeginningWithDashOrSlash) {
  EXPECT_TRUE(is_option_shaped("-i"));
  EXPECT_TRUE(is_option_shaped("/p"));
  EXPECT_FALSE(is_option_shaped("-ix"));
  EXPECT_FALSE(is_option_shaped("ix"));
  EXPECT_FALSE(is_option_shaped("-"));
  EXPECT_FALSE(is_option_shaped("*.txt"));
}

}  // namespace
