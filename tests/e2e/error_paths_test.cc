// End-to-end: the paths of a failing system call, of the files a run must
// pass over, and the hints and streams around a run, told by the bytes in
// and the bytes out.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

// One daily file with an older output that a failure must leave whole.
const Files kOneOlder = {{"20100614.txt", kDay2},
                         {"20100614.prn", "older output"}};

// A file's identity that cannot be known, a name that is taken, a pattern
// that cannot be judged: each is told as what it is, and no older output
// is lost.
TEST(ErrorPaths, IdentitiesNamesAndPatterns) {
  const Case cases[] = {
      // The input's status, asked at its opening, holds its identity: a
      // program that goes on without it may take the input for another
      // file, and replace it with its own output.
      {.name = "the input's status cannot be known",
       .args = {"*.txt"},
       .files = kOneOlder,
       .out = progress("20100614.txt") +
              "Erreur ouverture fichier '20100614.txt'\n  Cause : erreur "
              "d'entree-sortie : disque ou support defectueux ou retire.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("fstat-file", "1")},
      // The first temporary name is taken, as by the leftover of a killed
      // run that had this run's name: a creation that gives up at the first
      // name taken fails every later run too.
      {.name = "the run's own temporary name is taken",
       .args = {"*.txt"},
       .files = kOneOlder,
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0,
       .only = Only::Posix,
       .setting = failing("open", "2", "EEXIST")},
      // The next output takes the name the last one was written under,
      // here taken since (the second output's creation): a run that counts
      // on that name being free ends at the second file. Both replace an
      // older output, and so take temporary names.
      {.name = "the last output's temporary name is taken since",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2},
                 {"20100614.prn", "older output"},
                 {"20100615.txt", kDay2},
                 {"20100615.prn", "older output"}},
       .changed = {{"20100614.prn", kDay2Prn},
                   {"20100615.prn", kHeader + "1,D,100615,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + progress("20100615.txt") + count(2),
       .status = 0,
       .only = Only::Posix,
       .setting = failing("create", "2", "EEXIST")},
      // Leftovers of killed runs, under either form of temporary name: a
      // run that converts one, removes one or stops at one destroys what
      // the user may still want, or converts nothing.
      {.name = "leftover temporary files under the mask '*'",
       .args = {"*"},
       .files = {{".cotconv-1-0.tmp", "partial"},
                 {".cotconv-1-Xq3zPa.tmp", "partial"},
                 {"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
      // Only dot names: every match is passed over, and the run says that
      // nothing was there to convert.
      {.name = "leftover temporary files under the mask '.*'",
       .args = {".*"},
       .files = {{".cotconv-1-0.tmp", "partial"},
                 {".cotconv-1-Xq3zPa.tmp", "partial"},
                 {"20100614.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '.*' dans le dossier '{work}'.\n",
       .status = 1,
       .only = Only::Posix},
      // A pattern error read as no match sends the user looking for a name
      // that may well be there.
      {.name = "fnmatch cannot judge the pattern",
       .args = {"*.txt"},
       .files = kOneOlder,
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier '{work}' est introuvable ou illisible.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("fnmatch", "1")},
  };
  for (const Case& c : cases) run_case(c);
}

// Every error the program tells by its own cause, at the creation of the
// temporary output (the second open): a cause table that loses an error
// tells it by its number, or by another's cause.
TEST(ErrorPaths, EachClassifiedErrorHasItsCause) {
  struct Row {
    const char* error;
    const char* cause;
  };
  const Row rows[] = {
      {"EACCES",
       "acces refuse (droits insuffisants ou fichier en lecture seule)"},
      {"EPERM",
       "acces refuse (droits insuffisants ou fichier en lecture seule)"},
      {"ENOENT", "fichier ou dossier introuvable"},
      {"ENOTDIR", "fichier ou dossier introuvable"},
      {"ENOSPC", "disque plein"},
      {"EDQUOT", "quota de disque depasse : liberez de la place"},
      {"EROFS", "disque en lecture seule"},
      {"EFBIG", "fichier trop grand"},
      {"EIO",
       "erreur d'entree-sortie : disque ou support defectueux ou retire"},
  };
  for (const Row& row : rows) {
    run_case({.name = row.error,
              .args = {"*.txt"},
              .files = kOneOlder,
              .out = creation_error(row.cause),
              .status = 1,
              .only = Only::Posix,
              .setting = failing("open", "2", row.error)});
  }
}

// The hints and the streams around a run.
TEST(ErrorPaths, HintsAndStreams) {
  const std::string log_out = kBanner + progress("20100611.txt") + count(1);
  const std::string log_err =
      "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // A hint that looks only at the file's name misses a daily file named
      // after something else.
      {.name = "an undated daily file run with -i",
       .args = {"*.txt", "-i"},
       .files = {{"cours.txt", kDay2}},
       .out = progress("cours.txt"),
       .err = "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme "
              "'RGA=').\n" +
              kHint +
              "  Ce fichier semble etre un fichier du jour : relancez sans "
              "l'option -i.\n"
              "  Un fichier du jour dans le dossier des historiques arrete la "
              "conversion : deplacez-le, ou donnez un masque qui ne le prend "
              "pas.\n",
       .status = 1},
      // A parser that judges every option before acting on the help
      // request refuses the help the user asked for.
      {.name = "help asked before an unknown option",
       .args = {"*.txt", "-?", "-z"},
       .out = kHelp,
       .status = 0},
      // A folder named by dropping its last separator names the empty
      // string for the root.
      {.name = "no match in the root",
       .args = {"/nomatch*.xyz"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a 'nomatch*.xyz' dans le dossier "
              "'/'.\n",
       .status = 1,
       .only = Only::Posix},
      // A program that trusts the locale's name, not the locale it could
      // set, writes UTF-8 to a terminal that shows code page bytes.
      {.name = "a UTF-8 locale that cannot be set",
       .args = {"-?"},
       .out = kHelp,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=xx_YY.UTF-8"}}},
      // `>log 2>log` opens the log twice: each stream writes from the
      // start, and the messages overwrite the banner's first bytes, as the
      // shell asked. A program that takes the two openings for one stream
      // writes the log in another order.
      {.name = "one log opened twice",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "Code;Nom\n" + kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"},
                   {"log", log_err + log_out.substr(log_err.size())}},
       .status = 0,
       .only = Only::Posix,
       .setting = {.stdout_to = "log", .stderr_to = "log"}},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
