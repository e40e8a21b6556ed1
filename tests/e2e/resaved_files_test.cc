// End-to-end: the files that LibreOffice and gnumeric write when a user saves
// the examples again, and the inputs that are no quotation text at all.

#include <gtest/gtest.h>

#include <cstdlib>

#include "e2e/runner.h"

namespace e2e {
namespace {

// A file of tests/fixtures/resaves, which the programs made (its
// make_fixtures.sh says how).
std::string resaved(const std::string& name) {
  // getenv gives null when the variable is unset, and a path built from null is undefined
  // behaviour, hence the fallback to the current directory in the return below.
  const char* source = std::getenv("COTCONV_SOURCE_DIR");
  // EXPECT and not ASSERT: a fatal assertion needs a function that returns void, and this one
  // returns a string. The failure is recorded and the function goes on with the fallback.
  EXPECT_NE(source, nullptr) << "COTCONV_SOURCE_DIR names the source tree";
  return read_whole(fs::path(source ? source : ".") / "tests" / "fixtures" /
                    "resaves" / name);
}

// The name may hold a subdirectory, as "historique/indice.txt" does, because the path operator
// splits it. An unset variable is not reported here: the cases that call this also call resaved(),
// which does report it.
std::string example(const std::string& name) {
  const char* source = std::getenv("COTCONV_SOURCE_DIR");
  return read_whole(fs::path(source ? source : ".") / "examples" / name);
}

// UTF-16 code units, little-endian or big-endian, of ASCII text.
std::string utf16(const std::string& text, bool big_endian) {
  // No byte order mark is added. Callers put "\xFE\xFF" or "\xFF\xFE" in front when the case needs
  // one, and leave it out to test input without a mark.
  std::string bytes;
  for (const char c : text) {
    // The braces build a string of exactly two bytes; a literal "\0" would count as empty. '1'
    // becomes 00 31 in big-endian and 31 00 in little-endian. A byte above 7F becomes a unit of
    // its own, so EF gives EF 00.
    bytes += big_endian ? std::string{'\0', c} : std::string{c, '\0'};
  }
  return bytes;
}

// The same three records are expected from the plain download and from both of its saved-again
// forms, which is the point of the comparison. The date 100611 comes from the first eight digits
// of the file name, 20100611, as daily lines carry none.
const std::string kDailyPrn =
    kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
    "12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0\r\n" +
    "FR0000000003,D,100611,0,7.125,7.200,7.050,7.180,98000,0\r\n";
// Line numbers start at 0. These two rejected lines do not make the run fail: the cases that
// expect this text also expect status 0.
const std::string kDailyErr =
    "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
    "->Ligne 3 ignoree : cours d'ouverture invalide\n";
// In the history layout the ticker stands once, after RGA=, and is repeated on each record, while
// the date comes from the line itself. The same text must come from the four-digit and the
// two-digit years.
const std::string kHistoryPrn =
    kHeader +
    "FR0000000009,D,100609,0,3500.10,3540.25,3490.00,3520.75,0,0\r\n" +
    "FR0000000009,D,100610,0,3520.75,3580.00,3515.40,3571.20,0,0\r\n" +
    "FR0000000009,D,100611,0,3571.20,3590.10,3550.00,3585.35,0,0\r\n";

// Expected on standard output, right after the progress text of the same file, and not among the
// line diagnostics of .err. The path must be spelled as in progress().
std::string not_text(const std::string& path) {
  return "Fichier '" + path +
         "' ignore : ce n'est pas un fichier texte (classeur ou document ?) : "
         "enregistrez-le au format CSV.\n";
}
// Web pages have a message of their own because the remedy differs: the user has to download the
// text file, not export a workbook to CSV.
std::string web_page(const std::string& path) {
  return "Fichier '" + path +
         "' ignore : c'est une page web, pas le fichier de cours : "
         "telechargez le fichier texte.\n";
}

TEST(ResavedFiles, SpreadsheetsGiveTheDownloadsRecords) {
  // Rows reuse names such as 20100611.txt with other contents, so each row lists the input files
  // it needs. Literals are split after a hexadecimal escape where the next character is a
  // hexadecimal digit: "\xBF1" would be read as one escape. In the code page 1252 row, E9 is
  // followed by 't', which cannot continue a UTF-8 sequence, so the bytes must reach the ticker
  // unchanged.
  const Case cases[] = {
      // Every volume "1 234 567" would be read byte by byte, C2 A0 and all.
      {.name = "LibreOffice's CSV UTF-8, no mark, thousands apart",
       .args = {"*.txt"},
       .files = {{"20100611.txt", example("20100611.txt")},
                 {"20100611_utf8.txt", resaved("20100611_utf8.txt")}},
       .changed = {{"20100611.prn", kDailyPrn},
                   {"20100611_utf8.prn", kDailyPrn}},
       .out =
           progress("20100611.txt") + progress("20100611_utf8.txt") + count(2),
       .err = kDailyErr + kDailyErr,
       .status = 0},
      // Every date would be "date invalide".
      {.name = "LibreOffice's French dates, JJ/MM/AA",
       .args = {"*.txt", "-i"},
       .files = {{"indice.txt", example("historique/indice.txt")},
                 {"indice_jjmmaa.txt", resaved("indice_jjmmaa.txt")}},
       .changed = {{"indice.prn", kHistoryPrn},
                   {"indice_jjmmaa.prn", kHistoryPrn}},
       .out = progress("indice.txt") + progress("indice_jjmmaa.txt") + count(2),
       .status = 0},
      // Every line would hold a NUL byte.
      {.name = "ssconvert's UTF-16LE, no mark",
       .args = {"20100611_utf16.txt"},
       .files = {{"20100611_utf16.txt", resaved("20100611_utf16.txt")}},
       .changed = {{"20100611_utf16.prn", kDailyPrn}},
       .out = progress("20100611_utf16.txt") + count(1),
       .err = kDailyErr,
       .status = 0},
      {.name = "big-endian UTF-16, with its mark and without",
       .args = {"*.txt", "-i"},
       .files = {{"a.txt", "\xFE\xFF" + utf16("RGA=FR0000000009\r\n"
                                              "11/06/10;1;2;3;4;5\r\n",
                                              true)},
                 {"b.txt", utf16("Indice;RGA=FR0000000009\r\n"
                                 "11/06/2010;1;2;3;4;5\r\n",
                                 true)}},
       .changed = {{"a.prn",
                    kHeader + "FR0000000009,D,100611,0,1,2,3,4,5,0\r\n"},
                   {"b.prn",
                    kHeader + "FR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("a.txt") + progress("b.txt") + count(2),
       .status = 0},
      // The first code would begin with the three letters.
      {.name = "a UTF-8 mark saved again as letters in UTF-16",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", "\xFF\xFE" + utf16("\xEF\xBB\xBF"
                                                     "1;A;1;2;3;4;5\r\n",
                                                     false)}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
      // A Windows-1252 download is no valid UTF-8: its letters stay.
      {.name = "a code page 1252 name stays as it is",
       .args = {"20100611.txt", "-i"},
       .files = {{"20100611.txt",
                  "Soci\xE9t\xE9;RGA=\xC9T\xC9\n11/06/2010;1;2;3;4;5\n"}},
       .changed = {{"20100611.prn",
                    kHeader + "\xC9T\xC9,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(ResavedFiles, FilesThatAreNoQuotationText) {
  // Leading blanks, an empty line and mixed case stand before the tag, so recognition has to skip
  // white space and ignore case. The second line has the seven fields of a daily record, yet the
  // file must be refused as a whole.
  const std::string page =
      "  \r\n<!doctype HTML>\n<html><body>20100611;1;2;3;4;5;6</body></html>\n";
  // Used under two names. As 20100611.txt it passes the date check and is refused for its RGA=
  // line; as indice.txt the missing date is reported first.
  const std::string history =
      "Indice exemple;RGA=FR0000000009;\n11/06/2010;1;2;3;4;5\n";
  // A refused file gives status 1 but does not end the run: in the first row 20100614.txt is still
  // converted, so the count is 1. The "older output" files are absent from .changed because a
  // refusal must leave them as they were. The 's' suffix keeps the NUL bytes: without it the .xls
  // would end after 8 of its 12 bytes. The PDF has no NUL at all, so a search for NUL bytes alone
  // would miss it.
  const Case cases[] = {
      // A flood of "caractere nul" lines, then "non converti".
      {.name = "a workbook in the daily layout, and the run goes on",
       .args = {"*.txt"},
       .files = {{"20100611.txt", resaved("20100611.xlsx")},
                 {"20100611.prn", "older output"},
                 {"20100614.txt", "1;A;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn", kHeader + "1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + not_text("20100611.txt") +
              progress("20100614.txt") + count(1),
       .status = 1},
      // "code Sicovam ou ISIN attendu" sent users looking for an RGA= line.
      {.name = "a workbook in the history layout",
       .args = {"cac.xlsx", "-i"},
       .files = {{"cac.xlsx", resaved("20100611.xlsx")}},
       .out = progress("cac.xlsx") + not_text("cac.xlsx") + count(0),
       .status = 1},
      {.name = "an .xls, a PDF and a gzip",
       .args = {"*", "-i"},
       .files = {{"a.xls", "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1\0\0\0\0"s},
                 {"b.pdf", "%PDF-1.4\n%\xE2\xE3\xCF\xD3\n"},
                 {"c.gz", "\x1F\x8B\x08\0\0\0\0\0"s}},
       .out = progress("a.xls") + not_text("a.xls") + progress("b.pdf") +
              not_text("b.pdf") + progress("c.gz") + not_text("c.gz") +
              count(0),
       .status = 1},
      {.name = "a web page saved in place of the download, both layouts",
       .args = {"*.txt"},
       .files = {{"20100611.txt", page}, {"20100611.prn", "older output"}},
       .out = progress("20100611.txt") + web_page("20100611.txt") + count(0),
       .status = 1},
      {.name = "a web page in the history layout, after a UTF-8 mark",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt", "\xEF\xBB\xBF<HTML lang=\"fr\">\n"}},
       .out = progress("cac.txt") + web_page("cac.txt") + count(0),
       .status = 1},
      // Each line was "pas au bon format", with its hint.
      {.name = "a history file with a dated name in a daily run",
       .args = {"*.txt"},
       .files = {{"20100611.txt", history},
                 {"20100611.prn", "older output"},
                 {"20100614.txt", "1;A;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn", kHeader + "1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") +
              "Fichier '20100611.txt' ignore : sa premiere ligne porte "
              "'RGA=', c'est un historique.\n" +
              history_hint(quoted("20100611.txt") + " -i") +
              progress("20100614.txt") + count(1),
       .status = 1},
      {.name = "an undated history file keeps the date message",
       .args = {"indice.txt"},
       .files = {{"indice.txt", history}},
       .out = progress("indice.txt") + "Fichier 'indice.txt' ignore : " +
              kNoDate + history_hint(quoted("indice.txt") + " -i") + count(0),
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

TEST(ResavedFiles, WholeLinesKeepTheirRecords) {
  // Expected with progress() alone and no count(): a cut ticker ends the run, as no record of the
  // file could be named.
  const std::string cut_rga =
      "->Ligne 0 : le code qui suit 'RGA=' est coupe (ligne trop longue ou "
      "caractere nul).\n";
  // Lengths matter here. The first row's line has 13 + 460 = 473 characters and passes; its line
  // of 602 characters takes two line numbers, hence messages for 2 and 3. In the second row 2 +
  // 486 + 10 = 498 characters, exactly the limit once the blank is dropped. In the last row 495 +
  // 4 = 499, so the ticker itself starts past the limit. A NUL is tolerated when only the line end
  // follows it, and refused when text does; the 's' suffix keeps those bytes in the input.
  const Case cases[] = {
      // A spreadsheet writes a ';' for each empty column: "trop longue".
      {.name = "a line followed by 460 empty columns",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", "1;A;1;2;3;4;5" + std::string(460, ';') +
                                      "\r\n2;B;1;2;3;4;5\r\n" +
                                      std::string(600, 'x') + ";;\r\n"}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n" +
                                        "2,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = "->Ligne 2 ignoree : la ligne est trop longue (498 caracteres "
              "au plus).\n"
              "->Ligne 3 ignoree : la ligne est trop longue (498 caracteres "
              "au plus).\n",
       .status = 0},
      // The rest of the line was judged after the kept piece had moved over
      // it: a line of 498 characters and a blank that a piece's end cut off
      // was "trop longue", and so was the line after it.
      {.name = "a line of 498 characters, its blank cut off by a piece's end",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", "1;" + std::string(486, 'A') +
                                      ";1;2;3;4;5 \r\n2;B;1;2;3;4;5\r\n"}},
       .changed = {{"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n" +
                                        "2,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .status = 0},
      {.name = "a NUL byte after the last character, and one before text",
       .args = {"20100611.txt"},
       .files =
           {{"20100611.txt",
             "FR0000000001;A;1;2;3;4;5\0\r\nFR0000000002;A;1;2;3;4;5\0x\r\n"s}},
       .changed = {{"20100611.prn",
                    kHeader + "FR0000000001,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + count(1),
       .err = "->Ligne 1 ignoree : la ligne contient un caractere nul.\n",
       .status = 0},
      {.name = "a ticker followed by a NUL byte",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt", "RGA=FR0003500008\0\n11/06/2010;1;2;3;4;5\n"s}},
       .changed = {{"cac.prn",
                    kHeader + "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      // "code Sicovam ou ISIN attendu", and the hint of a daily file.
      {.name = "a ticker cut at its start by a NUL byte",
       .args = {"20100611.txt", "-i"},
       .files = {{"20100611.txt",
                  "RGA=\0FR0003500008\n11/06/2010;1;2;3;4;5\n"s}},
       .out = progress("20100611.txt"),
       .err = cut_rga,
       .status = 1},
      {.name = "a ticker cut at its start by the line's length",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt", std::string(495, 'x') + "RGA=FR0003500008\n"}},
       .out = progress("cac.txt"),
       .err = cut_rga,
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
