// End-to-end: any name Explorer shows, long paths, and the window that
// Windows opens for a double-click, Win+R or a drop.

#include <gtest/gtest.h>

#include <cctype>

#include "e2e/runner.h"

namespace e2e {
namespace {

const std::string kPause = "\nAppuyez sur Entree pour fermer cette fenetre.";

std::string records(const std::string& ticker, const std::string& day) {
  return kHeader + ticker + ",D," + day + ",0,1,2,3,4,5,0\r\n";
}

TEST(WindowsNamesAndDrops, NamesOutsideTheAnsiCodePage) {
  // A log in code page 1252: the letters it lacks become its '?'.
  const Case cases[] = {
      // The ANSI calls knew only the names of the code page: the run ended
      // on the first other one, as a file that could not be found.
      {.name = "names with letters of any script",
       .args = {"*.txt"},
       .files = {{"20100611_\xC5\x82\xC3\xB3"
                  "d\xC5\xBA.txt",
                  "1;A;1;2;3;4;5\n"},
                 {"20100614_\xE2\x82\xAC.txt", "2;B;1;2;3;4;5\n"},
                 {"20100615_\xC3\xBC.txt", "3;C;1;2;3;4;5\n"},
                 {"20100616_\xE6\x97\xA5.txt", "4;D;1;2;3;4;5\n"},
                 {"20100617.txt", "5;E;1;2;3;4;5\n"}},
       .changed = {{"20100611_\xC5\x82\xC3\xB3"
                    "d\xC5\xBA.prn",
                    records("1", "100611")},
                   {"20100614_\xE2\x82\xAC.prn", records("2", "100614")},
                   {"20100615_\xC3\xBC.prn", records("3", "100615")},
                   {"20100616_\xE6\x97\xA5.prn", records("4", "100616")},
                   {"20100617.prn", records("5", "100617")}},
       .out = progress("20100611_?\xF3"
                       "d?.txt") +
              progress("20100614_\x80.txt") + progress("20100615_\xFC.txt") +
              progress("20100616_?.txt") + progress("20100617.txt") + count(5),
       .status = 0,
       .only = Only::Windows},
      // The runtime's argv would have turned the letter into 'l'.
      {.name = "a mask typed with such a letter",
       .args = {"\xC5\x82*.txt", "-i"},
       .files = {{"\xC5\x82"
                  "odz.txt",
                  kCleanHistory}},
       .changed = {{"\xC5\x82"
                    "odz.prn",
                    kHistoryPrn}},
       .out = progress("?odz.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

// Five folders of 55 letters: past MAX_PATH from any work directory.
const std::string kFolder(55, 'd');
const std::string kDeep =
    kFolder + "/" + kFolder + "/" + kFolder + "/" + kFolder + "/" + kFolder;
const std::string kDeepTyped =
    kFolder + "\\" + kFolder + "\\" + kFolder + "\\" + kFolder + "\\" + kFolder;

TEST(WindowsNamesAndDrops, PathsPastMaxPath) {
  const Case cases[] = {
      // The manifest's promise alone did not reach the ANSI calls: the
      // folder was "introuvable ou illisible".
      {.name = "an absolute mask of about 300 characters",
       .args = {"{work}\\" + kDeepTyped + "\\*.txt"},
       .files = {{kDeep + "/20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("{work}\\" + kDeepTyped + "\\20100614.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // Short as typed, long once the current folder is before it.
      {.name = "a relative mask whose full path is long",
       .args = {kDeepTyped + "\\*.txt"},
       .files = {{kDeep + "/20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress(kDeepTyped + "\\20100614.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
      // A dropped file's output goes beside it, in the long folder.
      {.name = "a dropped file in a long folder",
       .args = {"{work}\\" + kDeepTyped + "\\20100614.txt"},
       .files = {{kDeep + "/20100614.txt", kDay2}},
       .changed = {{kDeep + "/20100614.prn", kDay2Prn}},
       .out = progress("{work}\\" + kDeepTyped + "\\20100614.txt") + count(1) +
              "\nChaque fichier .prn est a cote du fichier depose.\n" + kPause,
       .status = 0,
       .only = Only::Windows,
       .setting = {.own_console = true}},
  };
  for (const Case& c : cases) run_case(c);
}

// The case's work directory as Windows gives it for the current folder:
// with its drive letter in capitals.
std::string current_folder() {
  std::string folder = program_path(case_directory() / "work");
  folder[0] = static_cast<char>(std::toupper(folder[0]));
  return folder;
}

TEST(WindowsNamesAndDrops, DropsAndWindows) {
  const std::string note =
      "\nChaque fichier .prn est a cote du fichier depose.\n";
  const Files dropped = {{"a/20100611.txt", "1;A;1;2;3;4;5\n"},
                         {"b/20100614.txt", kDay2},
                         {"mes cours", "@dir"}};
  const Case cases[] = {
      // A folder among the dropped items made the whole drop an unknown
      // option, and nothing was converted.
      {.name = "a drop of two files and a folder",
       .args = {"{work}\\a\\20100611.txt", "{work}\\b\\20100614.txt",
                "{work}\\mes cours"},
       .files = dropped,
       .changed = {{"a/20100611.prn", records("1", "100611")},
                   {"b/20100614.prn", kDay2Prn}},
       .out = progress("{work}\\a\\20100611.txt") +
              progress("{work}\\b\\20100614.txt") +
              progress("{work}\\mes cours") +
              "Fichier '{work}\\mes cours' ignore : c'est un dossier.\n" +
              count(2) + note + kPause,
       .status = 1,
       .only = Only::Windows,
       .setting = {.own_console = true}},
      {.name = "a drop of a folder alone",
       .args = {"{work}\\mes cours"},
       .files = dropped,
       .out = progress("{work}\\mes cours") +
              "Fichier '{work}\\mes cours' ignore : c'est un dossier.\n" +
              count(0) + note + kPause,
       .status = 1,
       .only = Only::Windows,
       .setting = {.own_console = true}},
      // A drop cannot carry -i: the first line tells the layout, and no
      // hint asks for an option.
      {.name = "a dropped history file",
       .args = {"{work}\\historique\\indice.txt", "{work}\\b\\20100614.txt"},
       .files = {{"historique/indice.txt", kCleanHistory},
                 {"b/20100614.txt", kDay2}},
       .changed = {{"historique/indice.prn", kHistoryPrn},
                   {"b/20100614.prn", kDay2Prn}},
       .out = progress("{work}\\historique\\indice.txt") +
              progress("{work}\\b\\20100614.txt") + count(2) + note + kPause,
       .status = 0,
       .only = Only::Windows,
       .setting = {.own_console = true}},
      // The help alone did not say where to type the command.
      {.name = "a double-click",
       .out = kHelp +
              "\ncotconv s'utilise dans une invite de commandes (cmd), ou en "
              "deposant des fichiers sur cotconv.exe : voir LISEZMOI.txt.\n" +
              kPause,
       .status = 2,
       .only = Only::Windows,
       .setting = {.own_console = true}},
      // From Win+R the outputs land in the profile's folder, which nothing
      // said.
      {.name = "a command from Win+R",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1) +
              "\nLes fichiers .prn sont dans le dossier '" + current_folder() +
              "'.\n" + kPause,
       .status = 0,
       .only = Only::Windows,
       .setting = {.own_console = true}},
      // An Enter pressed during the run closed the window at once.
      {.name = "an Enter typed before the pause",
       .args = {"{work}\\b\\20100614.txt"},
       .files = {{"b/20100614.txt", kDay2}},
       .changed = {{"b/20100614.prn", kDay2Prn}},
       .out = progress("{work}\\b\\20100614.txt") + count(1) + note + kPause,
       .status = 0,
       .only = Only::Windows,
       .setting = {.own_console = true, .enter_typed_ahead = true}},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
