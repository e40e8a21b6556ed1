// End-to-end: Outputs are never lost, and a file that was not converted never
// passes for one.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>

#include <cerrno>

#include "e2e/runner.h"

namespace e2e {
namespace {

TEST(OutputsNeverLost, FilesAreNeverLostOrPassedOffAsConverted) {
  std::string big;
  for (int i = 0; i < 2000; ++i) big += kDay2;
  Files many_files;
  Files many_outputs;
  for (int i = 0; i < 300; ++i) {
    // 0101 to 1225: 25 days of each month.
    const std::string month_day = std::to_string(101 + i / 25 * 100 + i % 25);
    const std::string date =
        (month_day.size() < 4 ? "20100" : "2010") + month_day;
    many_files[date + ".txt"] = kDay2;
    many_outputs[date + ".prn"] =
        kHeader + "1,D," + date.substr(2) + ",0,1,2,3,4,5,0\r\n";
  }
  const Case cases[] = {
      // The output would overwrite its own input: skipped, not counted, and
      // the status says that not every file was converted.
      {.name = "input without a dot in the current directory",
       .args = {"20100611"},
       .files = {{"20100611", kDay2}},
       .out =
           progress("20100611") +
           "Fichier '20100611' ignore : le fichier de sortie serait le fichier "
           "d'entree.\n" +
           count(0),
       .status = 1},
      {.name = "a mask that matches earlier outputs",
       .args = {"2010*"},
       .files = {{"20100614.prn", "keep me"}, {"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.prn") +
              "Fichier '20100614.prn' ignore : le fichier de sortie serait le "
              "fichier d'entree.\n" +
              progress("20100614.txt") + count(1),
       .status = 1},
      // Names differ, the file is the same: identity, not names, decides.
      {.name = "an output name that links to the input",
       .args = {"d/20100611"},
       .files = {{"d/20100611", kDay2}, {"20100611", "@link:d/20100611"}},
       .out = progress("d/20100611") +
              "Fichier 'd/20100611' ignore : le fichier de sortie serait le "
              "fichier "
              "d'entree.\n" +
              count(0),
       .status = 1},
      // Everything from the first '.' goes: both years give CAC40.prn, and
      // the second must not replace the first.
      {.name = "two inputs that share an output name",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.2009.txt", kCleanHistory},
                 {"CAC40.2010.txt", kOtherHistory}},
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + progress("CAC40.2010.txt") +
              written_before("CAC40.2010.txt", "CAC40.prn") + count(1),
       .status = 1},
      {.name = "an output of an earlier run is still replaced",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.2009.txt", kCleanHistory},
                 {"CAC40.prn", "from yesterday"}},
       .changed = {{"CAC40.prn", kHistoryPrn}},
       .out = progress("CAC40.2009.txt") + count(1),
       .status = 0},
      // The same on Windows whatever the names' case.
      {.name = "shared output name in another case",
       .args = {"*.txt", "-i"},
       .files = {{"cac40.2009.txt", kCleanHistory},
                 {"CAC40.2010.TXT", kOtherHistory}},
       .changed = {{"cac40.prn", kHistoryPrn}},
       .out = progress("cac40.2009.txt") + progress("CAC40.2010.TXT") +
              written_before("CAC40.2010.TXT", "CAC40.prn") + count(1),
       .status = 1,
       .only = Only::Windows},
      // A console that went away (| head) must not stop the batch: the
      // files are the product, the status tells of the lost messages.
      {.name = "standard output a closed pipe",
       .args = {"*.txt"},
       .files = many_files,
       .changed = many_outputs,
       .out = "",
       .err = "La sortie standard n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stdout_pipe_closed = true}},
      // A write that fails must be reported with its cause, the partial
      // output removed and the older one kept.
      {.name = "the disk fills up",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : disque "
              "plein.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("write", "1", "ENOSPC")},
      // The name is replaced, not written through.
      {.name = "an output name that is a symbolic link",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", "@link:/dev/full"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = progress("20100614.txt") + count(1),
       .status = 0,
       .only = Only::Posix},
      // Past the limit a signal would end the process with a truncated file
      // and no word.
      {.name = "file size limit reached in the middle",
       .args = {"*.txt"},
       .files = {{"20100614.txt", big},
                 {"20100614.prn", "older output"},
                 {"20100615.txt", kDay2}},
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : fichier trop "
              "grand.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = {.file_size_limit = 10000}},
      {.name = "a close that reports a late write error",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : erreur "
              "d'entree-sortie : disque ou support defectueux ou retire.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("close", "1")},
      // The temporary file cannot be created: nothing is written.
      {.name = "the output cannot be created",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out =
           progress("20100614.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100614.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("open", "2", "EACCES")},
      // More than one block: a whole file takes one read, its size known.
      {.name = "a read error in the middle",
       .args = {"*.txt"},
       .files = {{"20100614.txt", repeated(kDay2, 6000)},
                 {"20100614.prn", "older output"},
                 {"20100615.txt", kDay2}},
       .out = progress("20100614.txt") +
              "Erreur lecture fichier '20100614.txt'.\n  Cause : erreur "
              "d'entree-sortie : disque ou support defectueux ou retire.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("read", "2")},
      // The rename that puts the output in place can fail too.
      {.name = "the output cannot be put in place",
       .args = {"*.txt"},
       .files = kOlderOutput,
       .out =
           progress("20100614.txt") +
           "Erreur cr\xE9"
           "ation fichier '20100614.prn'.\n" +
           "  Cause : acces refuse (droits insuffisants ou fichier en lecture "
           "seule).\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("rename", "1", "EACCES")},
      // The failed output cannot be removed: its name must be told.
      {.name = "a partial output that cannot be removed",
       .args = {"*.txt"},
       .files = {{"20100614.txt", kDay2}, {"20100614.prn", "older output"}},
       .changed = {{"{tmp}", ""}},
       .out = progress("20100614.txt") +
              "Erreur ecriture fichier '20100614.prn'.\n  Cause : erreur "
              "d'entree-sortie : disque ou support defectueux ou retire.\n"
              "  Le fichier incomplet '{tmp}' n'a "
              "pas pu etre supprime : supprimez-le.\n",
       .status = 1,
       .only = Only::Posix,
       .setting = failing("write,unlink", "1,2")},
      // Messages that cannot be written are a failure too.
      {.name = "standard error on a full device, lines rejected",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay1}},
       .changed = {{"20100611.prn", kDay1Prn}},
       .out = progress("20100611.txt") + count(1) +
              "\nLa sortie d'erreur n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stderr_to = "/dev/full"}},
      // The files the program opens must not take the closed streams'
      // numbers: the messages went into the output.
      {.name = "standard output and error closed",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt", "bad\n" + kDay2},
                 {"20100614.prn", "older output"}},
       .changed = {{"20100614.prn", kDay2Prn}},
       .out = "",
       .status = 1,
       .only = Only::Posix,
       .setting = {.streams_closed = true}},
      {.name = "standard output on a full device for the help",
       .args = {"-?"},
       .out = "",
       .err = "La sortie standard n'a pas pu etre ecrite (disque plein ou "
              "sortie fermee ?) : des messages manquent.\n",
       .status = 1,
       .setting = {.stdout_to = "/dev/full"}},
      // A read error must not pass for the end of the file.
      {.name = "input that cannot be read",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "@link:/proc/self/mem"}},
       .out = progress("20100611.txt") +
              "Erreur lecture fichier '20100611.txt'.\n  Cause : erreur "
              // Wine reports EIO as ERROR_NOT_READY: the same cause.
              "d'entree-sortie : disque ou support defectueux ou retire.\n",
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

// An output of several blocks, each written while the next is made: what
// the run tells and leaves is what it would be if each block were written
// before the next was begun. A block holds some 40,000 records of kDay2.
TEST(OutputsNeverLost, LargeOutputsAreToldAsWrittenBlockByBlock) {
  const std::string bad = "x;A;1;2;3;4;5\n";
  const auto rejected = [](int line) {
    return "->Ligne " + std::to_string(line) +
           " ignoree : code sicovam ou ISIN invalide\n";
  };
  const std::string record = "1,D,100614,0,1,2,3,4,5,0\r\n";
  // A rejected line after the first block's end, whose write fails.
  const std::string failing_early =
      bad + repeated(kDay2, 50000) + bad + repeated(kDay2, 50000);
  // The first block's write fails over the older output, which stays: the
  // run tells the lines before it alone, and the write's error.
  const auto first_block_fails = [&](const char* name, const std::string& input,
                                     const Setting& setting) {
    return Case{
        .name = name,
        .args = {"*.txt"},
        .files = {{"20100614.txt", input}, {"20100614.prn", "older output"}},
        .out = progress("20100614.txt") +
               "Erreur ecriture fichier '20100614.prn'.\n  Cause : "
               "fichier trop grand.\n",
        .err = rejected(0),
        .status = 1,
        .only = Only::Posix,
        .setting = setting};
  };
  const Setting limit = {.file_size_limit = 100000};
  Setting read_fails_later = failing("read", "12");
  read_fails_later.file_size_limit = 100000;
  const Case cases[] = {
      // The blocks are written in order, each from the bytes made for it;
      // their write-out to the disk is begun as they go, where the rename
      // over the older output would wait for it.
      {.name = "a large output written whole",
       .args = {"*.txt"},
       .files = {{"20100614.txt",
                  bad + repeated(kDay2, 100000) + bad + repeated(kDay2, 10)},
                 {"20100614.prn", "older output"}},
       .changed = {{"20100614.prn", kHeader + repeated(record, 100010)}},
       .out = progress("20100614.txt") + count(1),
       .err = rejected(0) + rejected(100001),
       .status = 0},
      // The lines after the failed block were read before its failure was
      // known, and are not told.
      first_block_fails("the first block's write fails", failing_early, limit),
      // Their messages fill the buffer that gathers them, which goes out
      // only once the block before them is known written.
      first_block_fails(
          "the first block's write fails, before many rejected lines",
          bad + repeated(kDay2, 50000) + repeated(bad, 3000) +
              repeated(kDay2, 50000),
          limit),
      // The write failed first: it is the failure told.
      first_block_fails("the first block's write fails, then a later read",
                        failing_early, read_fails_later),
  };
  for (const Case& c : cases) run_case(c);
}

// An output whose name no file has is written as a file without a name,
// which the system frees if the run ends first, and named once complete.
// However the naming goes, the run leaves what it says: the output whole
// under its name, or nothing.
TEST(OutputsNeverLost, AFreeNameGoesToTheCompleteOutputOnly) {
  // Elsewhere every output takes a temporary name, which other cases test.
  if (testing_windows() || !has_unnamed_files(fs::temp_directory_path()))
    GTEST_SKIP() << "no unnamed files here";
  // Every row converts one new daily file, its output's name free.
  const auto one_new = [](Case c) {
    c.args = {"*.txt"};
    c.files = {{"20100614.txt", kDay2}};
    return c;
  };
  const std::string converted = progress("20100614.txt") + count(1);
  const std::string failed_write =
      progress("20100614.txt") +
      "Erreur ecriture fichier '20100614.prn'.\n  Cause : erreur "
      "d'entree-sortie : disque ou support defectueux ou retire.\n";
  const Case cases[] = {
      // The file system has no unnamed files (the second open): a run that
      // gives up there converts nothing on it.
      one_new({.name = "no unnamed files on this file system",
               .changed = {{"20100614.prn", kDay2Prn}},
               .out = converted,
               .status = 0,
               .setting = failing("open", "2", "EOPNOTSUPP")}),
      // Without /proc an unnamed file could never be named: it must not be
      // written at all.
      one_new({.name = "no /proc to name the file",
               .changed = {{"20100614.prn", kDay2Prn}},
               .out = converted,
               .status = 0,
               .setting = failing("access", "1", "ENOENT")}),
      // Another run has made the name since it was checked: the output
      // replaces that file, as a renamed one would, and is not lost.
      one_new({.name = "the name taken since it was checked",
               .changed = {{"20100614.prn", kDay2Prn}},
               .out = converted,
               .status = 0,
               .setting = failing("linkat", "1", "EEXIST")}),
      // The link is refused: told under the output's name, nothing left.
      one_new({.name = "the name cannot be given",
               .out = creation_error("acces refuse (droits insuffisants ou "
                                     "fichier en lecture seule)"),
               .status = 1,
               .setting = failing("linkat", "1", "EACCES")}),
      // Taken since, and the rename over it refused: the temporary name the
      // output was linked under must go too.
      one_new(
          {.name = "the name taken since, and not to be replaced",
           .out = creation_error("erreur systeme " + std::to_string(EEXIST)),
           .status = 1,
           .setting = failing("linkat,rename", "1,3", "EEXIST")}),
      // The close reports a late write error after the name is given: the
      // output must not stay under it and pass for converted.
      one_new({.name = "a late write error once the output is named",
               .out = failed_write,
               .status = 1,
               .setting = failing("close", "1")}),
      one_new({.name = "a late write error, and the named output stays",
               .changed = {{"20100614.prn", kDay2Prn}},
               .out = failed_write +
                      "  Le fichier incomplet '20100614.prn' n'a pas pu etre "
                      "supprime : supprimez-le.\n",
               .status = 1,
               .setting = failing("close,unlink", "1,2")}),
  };
  for (const Case& c : cases) run_case(c);
}

// The output is a new file as any other: 0666 less the umask, not the 0600
// that a private temporary file would keep, whether it takes a free name or
// replaces an older output.
TEST(OutputsNeverLost, TheOutputHasTheUmasksPermissions) {
  if (testing_windows()) GTEST_SKIP();
  const fs::path dir = case_directory();
  for (const Files& files : {Files{{"20100614.txt", kDay2}}, kOlderOutput}) {
    for (const mode_t mask : {mode_t{022}, mode_t{027}, mode_t{0}}) {
      SCOPED_TRACE(std::to_string(files.size()) + " files, umask " +
                   std::to_string(mask));
      const mode_t before = umask(mask);
      const auto [status, left] = run_in(dir, files, {"*.txt"}, {});
      umask(before);
      EXPECT_EQ(status, 0);
      struct stat output {};
      ASSERT_EQ(stat((dir / "work" / "20100614.prn").c_str(), &output), 0);
      EXPECT_EQ(output.st_mode & 0777, 0666 & ~mask);
    }
  }
  fs::remove_all(dir);
}

}  // namespace
}  // namespace e2e
