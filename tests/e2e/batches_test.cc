// End-to-end: Batches over a mask, the names of inputs and outputs, and the
// pitfalls that the manuals warn of.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

TEST(BatchesAndNames, Batches) {
  const Case cases[] = {
      // Inputs read from the mask's directory, outputs in the current one,
      // in name order, each with its own date and diagnostics.
      {.name = "daily batch from a directory",
       .args = {"cours/*.txt"},
       .files = {{"cours/20100611.txt", kDay1},
                 {"cours/20100614.txt", kDay2},
                 {"cours/notes.doc", "x"}},
       .changed = {{"20100611.prn", kDay1Prn}, {"20100614.prn", kDay2Prn}},
       .out = progress("cours/20100611.txt") + progress("cours/20100614.txt") +
              count(2),
       .err = kDay1Err,
       .status = 0},
      {.name = "history with x and without the period",
       .args = {"hist/*.txt", "-i", "-X", "-p"},
       .files = {{"hist/cac.txt", kHistory}},
       .changed =
           {{"cac.prn",
             "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
             "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("hist/cac.txt") + count(1),
       .err = "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 0},
      // The missing RGA= line ends the whole run: no later file, no count,
      // and no header-only output in place of the older one.
      {.name = "history without RGA= stops the run",
       .args = {"*.txt", "-i"},
       .files = {{"a.txt", "11/06/2010;1;2;3;4;5\n"},
                 {"a.prn", "older output"},
                 {"b.txt", kHistory}},
       .out = progress("a.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint,
       .status = 1},
      {.name = "an existing output is replaced",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt", kDay2},
                 {"20100614.prn", "old and longer contents"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
      // A directory is skipped, whatever its name, with no output; the run
      // goes on and its status tells of the skip.
      {.name = "directory entry",
       .args = {"in/*.txt"},
       .files = {{"in/20100611.txt", kDay2},
                 {"in/20100612.txt", "@dir"},
                 {"in/20100614.txt", kDay2},
                 {"20100612.prn", "older output"}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"},
                   {"20100614.prn", kDay2Prn}},
       .out = progress("in/20100611.txt") + progress("in/20100612.txt") +
              "Fichier 'in/20100612.txt' ignore : c'est un dossier.\n" +
              progress("in/20100614.txt") + count(2),
       .status = 1},
      // . and .. are the folder itself and its parent: passed over unseen.
      {.name = "dot entries",
       .args = {"in/.*", "-i"},
       .files = {{"in/.hidden", kCleanHistory}},
       .changed = {{".prn", kHistoryPrn}},
       .out = progress("in/.hidden") + count(1),
       .status = 0},
      {.name = "only dot entries match",
       .args = {"in/.*"},
       .files = {{"in/visible.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '.*' dans le dossier 'in'.\n",
       .status = 1},
      {.name = "output name taken by a directory",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100611.prn", "@dir"}},
       .out = progress("20100611.txt") +
              "Erreur cr\xE9"
              "ation fichier '20100611.prn'.\n" +
              "  Cause : un dossier porte ce nom : renommez-le ou changez de "
              "dossier.\n",
       .status = 1},
      {.name = "a directory whose name has no dot",
       .args = {"s*"},
       .files = {{"sub", "@dir"}},
       .out = progress("sub") + "Fichier 'sub' ignore : c'est un dossier.\n" +
              count(0),
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

// What the README and the manual page warn users of.
TEST(BatchesAndNames, DocumentedPitfalls) {
  const std::string history_index =
      "Indice exemple;RGA=FR0000000009;\n11/06/2010;1;2;3;4;5\n";
  const Case cases[] = {
      {.name = "history dates must have a four-digit or two-digit year",
       .args = {"h.txt", "-i"},
       .files = {{"h.txt",
                  "RGA=X\n1/6/2010;1;2;3;4;5\n11/06/10;1;2;3;4;5\n"
                  "11/06/010;1;2;3;4;5\n"}},
       .changed = {{"h.prn", kHeader + "X,D,100601,0,1,2,3,4,5,0\r\n" +
                                 "X,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("h.txt") + count(1),
       .err = "->Ligne 3 ignoree : date invalide\n",
       .status = 0},
      // A name that gives no day would date every record wrongly: skipped
      // before anything is created, and the run goes on.
      {.name = "daily names must begin with AAAAMMJJ",
       .args = {"*.txt"},
       .files = {{"Copie de 20100611.txt", kDay2},
                 {"cours_20100614.txt", kDay2},
                 {"20101311.txt", kDay2},
                 {"20100229.txt", kDay2},
                 {"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100229.txt") + "Fichier '20100229.txt' ignore : " +
              kNoDate + progress("20100614.txt") + progress("20101311.txt") +
              "Fichier '20101311.txt' ignore : " + kNoDate +
              progress("Copie de 20100611.txt") +
              "Fichier 'Copie de 20100611.txt' ignore : " + kNoDate +
              progress("cours_20100614.txt") +
              "Fichier 'cours_20100614.txt' ignore : " + kNoDate + count(1),
       .status = 1},
      // The wrong layout gives no record: the older output stays, and the
      // message says which option was meant.
      {.name = "a history file without -i",
       .args = {"*.txt"},
       .files = {{"indice.txt", history_index}, {"indice.prn", "older output"}},
       .out = progress("indice.txt") + "Fichier 'indice.txt' ignore : " +
              kNoDate + history_hint(quoted("indice.txt") + " -i") + count(0),
       .status = 1},
      {.name = "a history file with a dated name without -i",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", history_index},
                 {"20100611.prn", "older output"}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' ignore : sa premiere ligne porte "
              "'RGA=', c'est un historique.\n" +
              history_hint(quoted("20100611.txt") + " -i") + count(0),
       .status = 1},
      {.name = "a daily file with -i",
       .args = {"20100614.txt", "-i"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint +
              "  Ce fichier semble etre un fichier du jour : relancez sans "
              "l'option -i.\n",
       .status = 1},
      {.name = "a daily file whose lines are all rejected",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\n"
                  "x;A;1;2;3;4;5\n"},
                 {"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") +
              "Fichier '20100614.txt' non converti : aucune ligne valide.\n" +
              count(0),
       .err = "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n",
       .status = 1},
      // The folder itself and its parent are passed over.
      {.name = "*.* matches . and .. on Windows",
       .args = {"*.*"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0,
       .only = Only::Windows},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
