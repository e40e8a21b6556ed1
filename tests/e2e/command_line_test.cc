// End-to-end: The command line, the help and the messages as the user sees
// them.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

TEST(CommandLineAndHelp, CommandLineEnds) {
  const Files one_file = {{"20100611.txt", kDay2}};
  const Case cases[] = {
      // Guards against a missing help text or a zero status for a usage error.
      {.name = "no argument", .out = kHelp, .status = 2},
      {.name = "help request", .args = {"-?"}, .out = kHelp, .status = 0},
      {.name = "lone ? is a help request",
       .args = {"?"},
       .out = kHelp,
       .status = 0},
      // The first argument is checked for help before any option.
      {.name = "help before a bad option",
       .args = {"-?", "-z"},
       .out = kHelp,
       .status = 0},
      {.name = "option ? ends the run, no file touched",
       .args = {"*.txt", "-x", "/?"},
       .files = one_file,
       .out = kHelp,
       .status = 0},
      // A bad option must stop the run before any file is touched.
      {.name = "unknown option",
       .args = {"*.txt", "-z"},
       .files = one_file,
       .out = "Option '-z' inconnue!\n" + kHelp,
       .status = 2},
      {.name = "one-character option",
       .args = {"*.txt", "i"},
       .files = one_file,
       .out = "Option 'i' inconnue!\n" + kHelp,
       .status = 2},
      // A shell-expanded mask: the second file name is read as an option.
      {.name = "expanded mask gets the quoting hint",
       .args = {"20100611.txt", "20100614.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .out = "Option '20100614.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("*.txt")),
       .status = 2},
      // The usual ways of asking for help.
      {.name = "--help", .args = {"--help"}, .out = kHelp, .status = 0},
      {.name = "-h",
       .args = {"-h"},
       .files = one_file,
       .out = kHelp,
       .status = 0},
      // Options typed before the mask: the mask is read as an option.
      {.name = "options before the mask",
       .args = {"-i", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err = kMaskFirstHint,
       .status = 2},
      {.name = "an option alone is a mask that matches nothing",
       .args = {"-i"},
       .files = one_file,
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '-i' dans le dossier '{work}'.\n" +
              kMaskFirstHint,
       .status = 1},
      // An unquoted *.txt -i: the names read as options would turn on x and
      // p, and only the first file would be converted.
      {.name = "expanded names are never options",
       .args = {"cac40.txt", "ix35.txt", "sp500.txt", "-i"},
       .files = {{"cac40.txt", kHistory},
                 {"ix35.txt", kHistory},
                 {"sp500.txt", kHistory}},
       .out = "Option 'ix35.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("*.txt") + " -i"),
       .status = 2},
      {.name = "an expanded name given as a path",
       .args = {"{work}/cac40.txt", "{work}/ix35.txt", "-i"},
       .files = {{"cac40.txt", kHistory}, {"ix35.txt", kHistory}},
       .out = "Option '{work}/ix35.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("{work}/*.txt") + " -i"),
       .status = 2,
       .only = Only::Posix},
      // -x or /p may name an entry by chance: two characters stay an option.
      {.name = "a two-character option that is also a file name",
       .args = {"*.txt", "-x"},
       .files = {{"20100614.txt", kDay2}, {"-x", "not a mask"}},
       .changed = {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
      {.name = "both hints",
       .args = {"-i", "cac40.txt"},
       .files = {{"cac40.txt", kHistory}},
       .out = "Option 'cac40.txt' inconnue!\n" + kHelp,
       .err = shell_hint(quoted("cac40.txt") + " -i") +
              mask_first("cac40.txt", " -i"),
       .status = 2},
      // No match says where it looked, and what may have been meant.
      {.name = "no entry",
       .args = {"*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Aucun nom ne correspond a '*.txt' dans le dossier '{work}'.\n",
       .status = 1},
      {.name = "missing directory",
       .args = {"nowhere/*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier 'nowhere' est introuvable ou illisible.\n"
              "  Cause : fichier ou dossier introuvable.\n",
       .status = 1},
      {.name = "no entry in a folder",
       .args = {"cours/2010*.txt"},
       .files = {{"cours/20090611.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err =
           "  Aucun nom ne correspond a '2010*.txt' dans le dossier 'cours'.\n",
       .status = 1},
      {.name = "a ~ between apostrophes",
       .args = {"~/cotconv-nowhere/*.txt"},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err = "  Le dossier '~/cotconv-nowhere' est introuvable ou illisible.\n"
              "  Cause : fichier ou dossier introuvable.\n"
              "  Le ~ n'est pas developpe entre apostrophes : ecrivez "
              "~/'cotconv-nowhere/*.txt'.\n",
       .status = 1,
       .only = Only::Posix},
      {.name = "a pattern in the wrong case",
       .args = {"*.TXT"},
       .files = {{"20100614.txt", kDay2}, {"20100611.txt", kDay2}},
       .out = "Il n'y a aucun fichier a traiter!!!\n",
       .err =
           "  Aucun nom ne correspond a '*.TXT' dans le dossier '{work}'.\n"
           "  Les majuscules comptent : '*.TXT' correspond a '20100611.txt'.\n",
       .status = 1,
       .only = Only::Posix},
  };
  for (const Case& c : cases) run_case(c);
}

// Hints that are right where the user is, the version, and the program's own
// accented letters as the user's locale wants them.
TEST(CommandLineAndHelp, MessagesRightWhereTheUserIs) {
  const Files one_file = {{"20100611.txt", kDay2}};
  const Files one_output = {
      {"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}};
  const std::string bad_line =
      "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n";
  const std::string utf8_help = help_with("\xC3\xA9");
  const Files latin1_name = {{"20100611caf\xE9.txt", kDay2},
                             {"20100611caf\xE9.prn", "@dir"}};
  const std::string kDirectoryNameCause =
      "  Cause : un dossier porte ce nom : renommez-le ou changez de "
      "dossier.\n";
  const std::string latin1_progress = progress("20100611caf\xE9.txt");
  const Case cases[] = {
      // The hint names what was typed, not a fixed -i.
      {.name = "mask-first hint with the option given",
       .args = {"-x", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err = "  Le masque vient en premier, les options ensuite : cotconv "
              "'*.txt' "
              "-x\n",
       .status = 2,
       .only = Only::Posix},
      {.name = "mask-first hint without apostrophes on Windows",
       .args = {"-x", "*.txt"},
       .files = one_file,
       .out = "Option '*.txt' inconnue!\n" + kHelp,
       .err =
           "  Le masque vient en premier, les options ensuite : cotconv *.txt "
           "-x\n",
       .status = 2,
       .only = Only::Windows},
      {.name = "mask-first hint with every option given, in order",
       .args = {"-p", "-x", "cours/*.txt", "-i"},
       .files = one_file,
       .out = "Option 'cours/*.txt' inconnue!\n" + kHelp,
       .err = mask_first("cours/*.txt", " -p -x -i"),
       .status = 2},
      // 'COTCONV ?' is no command on POSIX, and '?' a wildcard there.
      {.name = "per-line hint a POSIX shell can run",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = bad_line + "  lancez 'cotconv -h' pour obtenir de l'aide.\n",
       .status = 0,
       .only = Only::Posix},
      {.name = "per-line hint kept on Windows",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = bad_line + "  lancez 'COTCONV ?' pour obtenir de l'aide.\n",
       .status = 0,
       .only = Only::Windows},
      // No shell expanded anything: the user typed two masks.
      {.name = "two masks on Windows",
       .args = {"20100611.txt", "20100614.txt"},
       .files = {{"20100611.txt", kDay2}, {"20100614.txt", kDay2}},
       .out = "Option '20100614.txt' inconnue!\n" + kHelp,
       .err = "  Un seul masque, suivi des options : cotconv *.txt\n",
       .status = 2,
       .only = Only::Windows},
      // The shell's prompt must not stick to the count on a terminal; a
      // file keeps the count's bytes (every other case).
      {.name = "count ends its line on a terminal",
       .args = {"*.txt"},
       .files = one_file,
       .changed = one_output,
       .out = progress("20100611.txt") + count(1) + "\n",
       .status = 0,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "count of a batch with a skipped entry on a terminal",
       .args = {"20100611"},
       .files = {{"20100611", kDay2}},
       .out =
           progress("20100611") +
           "Fichier '20100611' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0) + "\n",
       .status = 1,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "help on a terminal",
       .args = {"-h"},
       .out = kHelp,
       .status = 0,
       .only = Only::Posix,
       .setting = {.stdout_terminal = true}},
      {.name = "--version",
       .args = {"--version"},
       .out = "cotconv 1.7\n",
       .status = 0},
      {.name = "--version whatever follows",
       .args = {"--version", "-z", "*.txt"},
       .files = one_file,
       .out = "cotconv 1.7\n",
       .status = 0},
      // The accented letters as the locale's character set wants them;
      // names from the disk stay byte for byte.
      {.name = "help in a UTF-8 locale",
       .args = {"-?"},
       .out = utf8_help,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C.UTF-8"}, .utf8_locale = true}},
      {.name = "help in a UTF-8 locale from LANG",
       .args = {"-?"},
       .out = utf8_help,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL", "LC_CTYPE", "LANG=C.UTF-8"},
                   .utf8_locale = true}},
      {.name = "help in the C locale",
       .args = {"-?"},
       .out = kHelp,
       .status = 0,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C"}}},
      {.name = "creation error in a UTF-8 locale",
       .args = {"*.txt"},
       .files = latin1_name,
       .out = latin1_progress +
              "Erreur cr\xC3\xA9"
              "ation fichier '20100611caf\xE9.prn'.\n" +
              kDirectoryNameCause,
       .status = 1,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C.UTF-8"}, .utf8_locale = true}},
      {.name = "creation error in the C locale",
       .args = {"*.txt"},
       .files = latin1_name,
       .out = latin1_progress +
              "Erreur cr\xE9"
              "ation fichier '20100611caf\xE9.prn'.\n" +
              kDirectoryNameCause,
       .status = 1,
       .only = Only::Posix,
       .setting = {.environment = {"LC_ALL=C"}}},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
