// End-to-end: each fast path and the careful one give the same bytes, on the
// examples, the re-saved files, and generated files full of unusual lines.
// The careful path is the reference: a fast check that copied a rule wrongly
// shows here as a difference in a record, a message or a status.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "e2e/runner.h"

namespace e2e {
namespace {

fs::path source_dir() {
  const char* source = std::getenv("COTCONV_SOURCE_DIR");
  EXPECT_NE(source, nullptr) << "COTCONV_SOURCE_DIR names the source tree";
  return fs::path(source ? source : ".");
}

// A small generator whose sequence is the same on every platform.
struct Draw {
  std::uint32_t state;
  std::uint32_t next(std::uint32_t below) {
    state = state * 1103515245u + 12345u;
    return (state >> 8) % below;
  }
  const std::string& pick(const std::vector<std::string>& from) {
    return from[next(static_cast<std::uint32_t>(from.size()))];
  }
};

const std::vector<std::string> kCodes = {"FR0000120271",
                                         "012005",
                                         "12005",
                                         "0",
                                         "-42",
                                         " 12005 ",
                                         "\"FR0000120271\"",
                                         "FR 0000120271",
                                         "12005,00",
                                         "12005,5",
                                         "4294979301",
                                         "fr0000120271",
                                         "FR000012027",
                                         "FR0000120271 ",
                                         "\xA0"
                                         "12005",
                                         "+7"};
const std::vector<std::string> kPrices = {"40.10",
                                          "40,55",
                                          "3.8005",
                                          "4",
                                          "1 234.50",
                                          "1\xA0"
                                          "234,5",
                                          "\"4.1\"",
                                          ".5",
                                          "5.",
                                          "1.2.3",
                                          "N.C.",
                                          "-4.1",
                                          "40.105",
                                          "0",
                                          "1e3",
                                          "4a5,10",
                                          " 4 ",
                                          "12345678901.25"};
const std::vector<std::string> kVolumes = {"1234567",
                                           "0",
                                           "12 345",
                                           "1,5",
                                           "1.5",
                                           "-3",
                                           "\"77\"",
                                           "",
                                           "abc",
                                           " 9 ",
                                           "99999999999999999999"};
const std::vector<std::string> kDates = {
    "11/06/2010", "1/6/2010",   "11.06.2010",     "11/06/10",
    "2010-06-11", "31/02/2010", "29/02/2000",     "11/06/1899",
    "11//2010",   "110/6/2010", "\"11/06/2010\"", "11/06/2010 "};
const std::vector<std::string> kSeparators = {";", ";", ";", "\t", ";;", "\t;"};
const std::vector<std::string> kEnds = {"\r\n",    "\r\n",    "\n",    ";\r\n",
                                        " \t\r\n", "\0\r\n"s, "\0x\n"s};

// `lines` lines of the daily layout (history: without the code and name,
// with a date first), each field drawn from its list.
std::string generated(bool history, int lines, std::uint32_t seed) {
  Draw draw{seed};
  std::string text = history ? "\"CAC 40\";\"RGA=FR0003500008\";\r\n" : "";
  for (int i = 0; i < lines; ++i) {
    std::vector<std::string> fields;
    if (history) {
      fields.push_back(draw.pick(kDates));
    } else {
      fields.push_back(draw.pick(kCodes));
      fields.push_back(draw.next(8) == 0 ? std::string(draw.next(300), 'N')
                                         : "SOCIETE GENERALE");
    }
    // Nearly every line is usual: its values as a download writes them.
    const bool usual = draw.next(3) != 0;
    for (int price = 0; price < 4; ++price)
      fields.push_back(usual ? kPrices[draw.next(2)] : draw.pick(kPrices));
    fields.push_back(usual ? kVolumes[0] : draw.pick(kVolumes));
    if (draw.next(20) == 0) fields.push_back("extra");
    std::string line = draw.next(30) == 0 ? ";" : "";
    for (std::size_t f = 0; f < fields.size(); ++f) {
      if (f > 0) line += usual ? ";" : draw.pick(kSeparators);
      line += fields[f];
    }
    text += line + (usual ? "\r\n" : draw.pick(kEnds));
  }
  return text;
}

struct Input {
  const char* name;  // what the input holds, for the trace
  Files files;
  std::vector<std::string> args;
};

std::vector<Input> inputs() {
  const fs::path examples = source_dir() / "examples";
  const fs::path resaves = source_dir() / "tests" / "fixtures" / "resaves";
  return {
      // A fast split or values check that misreads the usual download.
      {"the examples' daily files",
       {{"20100611.txt", read_whole(examples / "20100611.txt")},
        {"20100614.txt", read_whole(examples / "20100614.txt")}},
       {"*.txt"}},
      // A fast date check that misreads dd/mm/yyyy.
      {"the examples' history file",
       {{"indice.txt", read_whole(examples / "historique" / "indice.txt")}},
       {"indice.txt", "-i"}},
      // Decoded text (a mark, UTF-16) that a fast path reads otherwise.
      {"the re-saved daily files",
       {{"20100611_utf8.txt", read_whole(resaves / "20100611_utf8.txt")},
        {"20100611_utf16.txt", read_whole(resaves / "20100611_utf16.txt")}},
       {"*.txt"}},
      // Two-digit years, which the fast date check must pass on.
      {"the re-saved history file",
       {{"indice_jjmmaa.txt", read_whole(resaves / "indice_jjmmaa.txt")}},
       {"indice_jjmmaa.txt", "-i"}},
      // Quotes, runs of separators, spaces, long names and lines, NUL bytes
      // and decimals too many, which a fast check may accept wrongly.
      {"generated daily lines",
       {{"20100611.txt", generated(false, 4000, 1)}},
       {"20100611.txt"}},
      // The record's other columns around the fast copy of the values.
      {"generated daily lines, -x -p",
       {{"20100611.txt", generated(false, 4000, 2)}},
       {"20100611.txt", "-x", "-p"}},
      // Every date shape, and lines cut or rejected after the RGA= line.
      {"generated history lines",
       {{"h.txt", generated(true, 4000, 3)}},
       {"h.txt", "-i"}},
      // The history date columns without the period.
      {"generated history lines, -p",
       {{"h.txt", generated(true, 4000, 4)}},
       {"h.txt", "-i", "-p"}},
  };
}

struct PathRun {
  int status;
  Files left;
  std::string out;
  std::string err;
};

PathRun run_with_path(const Input& input, const std::string& path) {
  const fs::path dir =
      fs::temp_directory_path() / ("cotconv-paths-" + std::to_string(getpid()));
  const auto [status, left] =
      run_in(dir, input.files, input.args,
             {.environment = {"COTCONV_HOT_PATH=" + path}});
  PathRun run{status, left, read_whole(dir / "stdout"),
              read_whole(dir / "stderr")};
  fs::remove_all(dir);
  return run;
}

TEST(HotPaths, EveryPathGivesTheCarefulPathsBytes) {
  for (const Input& input : inputs()) {
    SCOPED_TRACE(input.name);
    const PathRun careful = run_with_path(input, "careful");
    EXPECT_GT(careful.left.size(), input.files.size());  // outputs were made
    // Each path the build has; one the processor lacks takes the fastest it
    // has.
    for (const char* path : {"plain", "sse2", "avx2"}) {
      SCOPED_TRACE(path);
      const PathRun fast = run_with_path(input, path);
      EXPECT_EQ(fast.status, careful.status);
      expect_same_text(fast.out, careful.out);
      expect_same_text(fast.err, careful.err);
      ASSERT_EQ(fast.left.size(), careful.left.size());
      for (const auto& [name, bytes] : careful.left) {
        SCOPED_TRACE(name);
        expect_same_text(fast.left.at(name), bytes);
      }
    }
  }
}

}  // namespace
}  // namespace e2e
