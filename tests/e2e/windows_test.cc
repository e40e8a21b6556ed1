// End-to-end: Windows masks and names, and the consoles.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

TEST(WindowsAndConsoles, WindowsMasksAndNames) {
  const Files one_file = {{"in/20100611.txt", kDay2}};
  const std::string converted = kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n";
  const Case cases[] = {
      // The mask must reach the program unexpanded by its runtime.
      {.name = "a bare *.txt converts every match",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .changed = {{"20100611.prn", converted}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100611.txt") + progress("20100614.txt") + count(2),
       .status = 0},
      {.name = "backslashes end the directory part",
       .args = {"in\\*.txt"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      {.name = "a drive and an absolute path",
       .args = {"{work}\\in\\*.txt"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("{work}\\in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // Without the drive's ':' as a separator the input path would lose
      // its drive.
      {.name = "a drive-relative mask",
       .args = {"z:*.txt"},
       .files = {{"20100611.txt", kDay2}},
       .changed = {{"20100611.prn", converted}},
       .out = progress("z:20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // The enumeration yields . and .. first: passed over unseen.
      {.name = "dot entries under dir\\*",
       .args = {"in\\*"},
       .files = one_file,
       .changed = {{"20100611.prn", converted}},
       .out = progress("in\\20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      {.name = "names match whatever their case",
       .args = {"*.TXT"},
       .files = {{"20100611.txt", kDay2}},
       .changed = {{"20100611.prn", converted}},
       .out = progress("20100611.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // NUL, CON, PRN... are devices whatever the extension: the records
      // would vanish into one.
      {.name = "an output name that is a device",
       .args = {"in\\*.txt", "-i"},
       .files = {{"in/nul.txt", kCleanHistory}},
       .out = progress("in\\nul.txt") +
              "Erreur cr\xE9"
              "ation fichier 'nul.prn'.\n" +
              "  Cause : nom reserve par Windows a un peripherique (NUL, CON, "
              "PRN, AUX, COM1, LPT1...) : renommez le fichier d'entree.\n",
       .status = 1,
       .only = Only::Windows},
      // The charting program still shows the older output: it stays, and
      // the message says what to do.
      {.name = "an output held open by another program",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2},
                 {"20100611.prn", "older output"},
                 {"20100614.txt", kDay2}},
       .out = progress("20100611.txt") +
              "Erreur cr\xE9"
              "ation fichier '20100611.prn'.\n" +
              "  Cause : fichier ouvert dans un autre programme : fermez-le, "
              "puis relancez.\n",
       .status = 1,
       .only = Only::Windows,
       .setting = {.held_open = "20100611.prn"}},
      {.name = "a read-only output",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2},
                 {"20100611.prn", "@readonly:older output"}},
       .out =
           progress("20100611.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100611.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Windows},
      // OLD.prn is OLD.PRN on Windows: converting would destroy the input.
      {.name = "the output is the input under another case",
       .args = {"*.PRN", "-i"},
       .files = {{"OLD.PRN", kCleanHistory}},
       .out = progress("OLD.PRN") +
              "Fichier 'OLD.PRN' ignore : le fichier de sortie serait le "
              "fichier d'entree.\n" +
              count(0),
       .status = 1,
       .only = Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
