// End-to-end: no entry of a run replaces an output that the run itself put
// in place, whatever the number of outputs before it, and whatever name
// leads to it.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

TEST(OwnOutputs, AnOutputOfTheRunIsNeverReplaced) {
  // Forty history files, H01 to H40, and one more whose output name is a
  // link to the first output: the outputs are found among more than the
  // first few the run keeps.
  Files forty;
  Files forty_outputs;
  std::string forty_progress;
  for (int i = 1; i <= 40; ++i) {
    const std::string stem = (i < 10 ? "H0" : "H") + std::to_string(i);
    forty[stem + ".txt"] = kCleanHistory;
    forty_outputs[stem + ".prn"] = kHistoryPrn;
    forty_progress += progress(stem + ".txt");
  }
  Files forty_and_link = forty;
  forty_and_link["Z.txt"] = kCleanHistory;
  forty_and_link["Z.prn"] = "@link:H01.prn";
  const Files share_over_older = {{"CAC40.2009.txt", kCleanHistory},
                                  {"CAC40.2010.txt", kOtherHistory},
                                  {"CAC40.prn", "from yesterday"}};
  const Case cases[] = {
      // A program that knows its outputs by their names alone, or keeps
      // only the first few, replaces its own first output through the link.
      {.name = "an output name that links to an output of the run",
       .args = {"*.txt", "-i"},
       .files = forty_and_link,
       .changed = forty_outputs,
       .out = forty_progress + progress("Z.txt") +
              written_before("Z.txt", "Z.prn") + count(40),
       .status = 1,
       .only = Only::Posix},
      // The first output replaced an older file: a program that asks the
      // identities of the outputs written into a free name alone lets the
      // second input replace the first's output.
      {.name = "two inputs that share an output name over an older output",
       .args = {"*.txt", "-i"},
       .files = share_over_older,
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + progress("CAC40.2010.txt") +
              written_before("CAC40.2010.txt", "CAC40.prn") + count(1),
       .status = 1},
      // The stat calls: the first output's name (1, free), the second's (2,
      // the first output), the first output's identity (3). A program that
      // takes an output it cannot ask about for another file replaces it.
      {.name = "an earlier output that cannot be asked about",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.2009.txt", kCleanHistory},
                 {"CAC40.2010.txt", kOtherHistory}},
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + progress("CAC40.2010.txt") +
              written_before("CAC40.2010.txt", "CAC40.prn") + count(1),
       .status = 1,
       .only = Only::Posix,
       .setting = failing("stat", "3")},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
