// End-to-end: the usual mistakes at a prompt, each with the hint that gives
// the command to type, and that command typed as it stands.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

const std::string kNoMatch = "Il n'y a aucun fichier a traiter!!!\n";

std::string no_name_here(const std::string& pattern) {
  return "  Aucun nom ne correspond a '" + pattern +
         "' dans le dossier '{work}'.\n";
}

std::string folder_hint(const std::string& command) {
  return "  Donnez un masque de fichiers, pas un dossier : cotconv " + command +
         "\n";
}

// A folder of daily files, and one holding a daily file among histories.
const Files kCours = {{"cours/20100611.txt", kDay2},
                      {"cours/20100614.txt", kDay2}};
const Files kCoursPrn = {
    {"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"},
    {"20100614.prn", kDay2Prn}};
const Files kMixed = {{"dl/20100614.txt", kDay2},
                      {"dl/indice.txt", kCleanHistory}};

TEST(MistakesAtThePrompt, EachHintGivesTheCommandToType) {
  const std::string cours_mask =
      testing_windows() ? "cours\\*.txt" : "'cours/*.txt'";
  const Case cases[] = {
      // A hint that dropped the folder would convert the wrong files.
      {.name = "an expanded mask with a folder",
       .args = {"cours/20100611.txt", "cours/20100614.txt", "-x"},
       .files = kCours,
       .out = "Option 'cours/20100614.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("cours/*.txt") + " -x"),
       .status = 2},
      {.name = "the shell hint typed as it stands",
       .args = {"cours/*.txt"},
       .files = kCours,
       .changed = kCoursPrn,
       .out = progress("cours/20100611.txt") + progress("cours/20100614.txt") +
              count(2),
       .status = 0},
      // The first name was offered as the mask: one file of two.
      {.name = "options before an expanded mask",
       .args = {"-i", "cours/20100611.txt", "cours/20100614.txt"},
       .files = kCours,
       .out = "Option 'cours/20100611.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("cours/*.txt") + " -i") +
              mask_first("cours/*.txt", " -i"),
       .status = 2},
      // An unknown option repeated in a hint fails again.
      {.name = "-v alone",
       .args = {"-v"},
       .files = kCours,
       .out = kNoMatch,
       .err = no_name_here("-v") + mask_first("*.txt", ""),
       .status = 1},
      {.name = "-x alone",
       .args = {"-x"},
       .files = kCours,
       .out = kNoMatch,
       .err = no_name_here("-x") + mask_first("*.txt", " -x"),
       .status = 1},
      // A group offered as the mask would lose its options.
      {.name = "grouped options after an option",
       .args = {"-x", "-ix"},
       .out = kNoMatch,
       .err = no_name_here("-x") + mask_first("*.txt", " -x -ix"),
       .status = 1},
      // Without quotes the prompt splits the path at its space.
      {.name = "an unquoted path with a space",
       .args = {"mes", "cours/*.txt"},
       .files = {{"mes cours/20100611.txt", kDay2}},
       .out = "Option 'cours/*.txt' inconnue!\n" + kHelp,
       .err = testing_windows()
                  ? "  Un chemin qui contient une espace se met entre "
                    "guillemets : cotconv \"mes cours/*.txt\"\n"
                  : "  Un chemin qui contient une espace se met entre "
                    "apostrophes : cotconv 'mes cours/*.txt'\n",
       .status = 2},
      {.name = "an unquoted path with a space in cmd, and an option",
       .args = {"mes", "cours\\*.txt", "-x", "-z"},
       .files = {{"mes cours/20100611.txt", kDay2}},
       .out = "Option 'cours\\*.txt' inconnue!\n" + kHelp,
       .err = "  Un chemin qui contient une espace se met entre guillemets : "
              "cotconv \"mes cours\\*.txt\" -x\n",
       .status = 2,
       .only = Only::Windows},
      {.name = "the quoted path typed as it stands",
       .args = {"mes cours/*.txt"},
       .files = {{"mes cours/20100611.txt", kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("mes cours/20100611.txt") + count(1),
       .status = 0},
      // The command prompt keeps apostrophes as part of the name.
      {.name = "apostrophes around a mask in cmd",
       .args = {"'cours\\*.txt'", "-p"},
       .files = kCours,
       .out = kNoMatch,
       .err = "  Le dossier ''cours' est introuvable ou illisible.\n"
              "  Cause : fichier ou dossier introuvable.\n"
              "  Sous Windows, le masque s'ecrit sans apostrophes : cotconv "
              "cours\\*.txt -p\n",
       .status = 1,
       .only = Only::Windows},
      // A folder is no mask: 0 files and no way out.
      {.name = "a folder as the mask",
       .args = {"cours"},
       .files = kCours,
       .out = progress("cours") +
              "Fichier 'cours' ignore : c'est un dossier.\n" + count(0),
       .err = folder_hint(cours_mask),
       .status = 1},
      {.name = "a folder with its final separator",
       .args = {testing_windows() ? "cours\\" : "cours/", "-x"},
       .files = kCours,
       .out = kNoMatch,
       .err = "  Aucun nom ne correspond a '' dans le dossier 'cours'.\n" +
              folder_hint(cours_mask + " -x"),
       .status = 1},
      {.name = "the folder hint typed as it stands",
       .args = {testing_windows() ? "cours\\*.txt" : "cours/*.txt"},
       .files = kCours,
       .changed = kCoursPrn,
       .out = progress(testing_windows() ? "cours\\20100611.txt"
                                         : "cours/20100611.txt") +
              progress(testing_windows() ? "cours\\20100614.txt"
                                         : "cours/20100614.txt") +
              count(2),
       .status = 0},
      // Told to run again with -i, the user would stop on the daily file.
      {.name = "a mixed folder without -i",
       .args = {"dl/*.txt"},
       .files = kMixed,
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("dl/20100614.txt") + progress("dl/indice.txt") +
              "Fichier 'dl/indice.txt' ignore : " + kNoDate +
              history_hint(quoted("dl/indice.txt") + " -i") + count(1),
       .status = 1},
      {.name = "the history hint typed as it stands",
       .args = {"dl/indice.txt", "-i"},
       .files = kMixed,
       .changed = {{"indice.prn", kHistoryPrn}},
       .out = progress("dl/indice.txt") + count(1),
       .status = 0},
      // Told to run again without -i, the user would skip the history.
      {.name = "a mixed folder with -i",
       .args = {"dl/*.txt", "-i"},
       .files = kMixed,
       .out = progress("dl/20100614.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint +
              "  Ce fichier semble etre un fichier du jour : relancez sans "
              "l'option -i.\n"
              "  Un fichier du jour dans le dossier des historiques arrete "
              "la conversion : deplacez-le, ou donnez un masque qui ne le "
              "prend pas.\n",
       .status = 1},
      // '.' tells a user of a file manager nothing.
      {.name = "the full current folder",
       .args = {"*.TXT"},
       .out = kNoMatch,
       .err = no_name_here("*.TXT"),
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
