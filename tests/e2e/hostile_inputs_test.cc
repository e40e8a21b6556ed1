// End-to-end: Inputs that must neither crash the program nor change an input.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

// Whatever arrives must neither crash the program nor change an input.
TEST(HostileInputs, NeitherCrashNorChangeAnInput) {
  // Hundreds of megabytes without a line feed: 499 characters a line.
  const std::size_t huge_size = 300u << 20;
  std::string huge_messages;
  for (std::size_t line = 0; line * 499 < huge_size; ++line)
    huge_messages +=
        "->Ligne " + std::to_string(line) +
        " ignoree : la ligne est trop longue (498 caracteres au plus).\n";
  // NUL bytes followed by nothing else are trimmed as blanks are: an empty
  // line, however long.
  const std::string nul_messages =
      "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // Listed, then gone when it is opened.
      {.name = "an entry that vanished",
       .args = {"*.txt"},
       .files = {{"gone.txt", "@link:nowhere.txt"},
                 {"gone.prn", "older output"}},
       .out = progress("gone.txt") +
              "Erreur ouverture fichier 'gone.txt'\n  Cause : fichier ou "
              "dossier introuvable.\n",
       .status = 1,
       .only = Only::Posix},
      {.name = "a mask whose directory is a file",
       .args = {"20100614.txt/*.txt"},
       .files = {{"20100614.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier '20100614.txt' est introuvable ou illisible.\n" +
              std::string(testing_windows()
                              ? "  Cause : nom invalide (caractere interdit, "
                                "ou fichier pris pour un dossier) : verifiez "
                                "le chemin.\n"
                              : "  Cause : fichier ou dossier introuvable.\n"),
       .status = 1},
      {.name = "one line of 300 MB",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(huge_size, 'A')}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = huge_messages,
       .status = 1,
       .only = Only::Posix},
      // Not nul.txt: that name is a device on Windows.
      {.name = "only NUL bytes",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(2000, '\0')}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = nul_messages,
       .status = 1},
      // The first byte ends the text: a file of no line is the header.
      {.name = "only Ctrl-Z bytes",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", std::string(100, '\x1A')}},
       .changed = {{"20100611.prn", kHeader}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
      // A spreadsheet's UTF-8 file keeps its first ISIN.
      {.name = "a byte-order mark",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt",
                  "\xEF\xBB\xBF"
                  "FR0000000001;A;1;2;3;4;5\r\n"}},
       .changed = {{"20100611.prn",
                    kHeader + "FR0000000001,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
