// End-to-end: the edges of a record (its fields, its length, its dates, its
// characters) and what a file leaves to the next one, told by the bytes in
// and the bytes out.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

const std::string kBom = "\xEF\xBB\xBF";
const std::string kRecord12005 = "12005,D,100611,0,1,2,3,4,5,0\r\n";
const std::string kFormatError =
    "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint;

// The messages of a file none of whose lines gave a record.
std::string no_valid_line(const std::string& name) {
  return progress(name) + "Fichier '" + name +
         "' non converti : aucune ligne valide.\n" + count(0);
}

// A daily file's records are wrong or missing when a check lets a bad line
// through or rejects a good one; the status alone would not tell.
TEST(RecordEdges, BadRecordsNeverPassAndNoRecordKeepsTheOlderOutput) {
  const Case cases[] = {
      // A decoder that reads the Cyrillic letter as '5' writes the code
      // 12005, with status 0.
      {.name = "a Cyrillic letter in a Sicovam code of a UTF-8 export",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kBom + "\"1200\"\xD0\xB5;N;1;2;3;4;5\r\n"}},
       .out = no_valid_line("20100611.txt"),
       .err = "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n",
       .status = 1},
      // A date check that takes the year 1900 or 2005 for a bad one, or a
      // '*' for a digit, loses a day or writes one that was not there.
      {.name = "history dates at the century and an unreadable year",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.txt",
                  "RGA=FR0000000009\r\n1900-01-01;1;2;3;4;5\r\n"
                  "2005-06-01;1;2;3;4;5\r\n01/06/19*5;1;2;3;4;5\r\n"}},
       .changed = {{"CAC40.prn",
                    kHeader + "FR0000000009,D,000101,0,1,2,3,4,5,0\r\n" +
                        "FR0000000009,D,050601,0,1,2,3,4,5,0\r\n"}},
       .out = progress("CAC40.txt") + count(1),
       .err = "->Ligne 3 ignoree : date invalide\n",
       .status = 0},
      // A split that stops counting at eight fields takes the 9-field line
      // for a record, and one that keeps nine writes past its field array
      // (the sanitizers stop it); one that counts the 13-field line's
      // fields from its last separators takes it for a record too.
      {.name = "9 and 13 fields, single separators",
       .args = {"*.txt"},
       .files = {{"20100611.txt",
                  "012005;N;1;2;3;4;5;6;7\r\n"
                  "012005;N;1;2;3;4;5;6;7;" +
                      std::string(47, 'A') +
                      ";B;C;D\r\n"
                      "012005;N;1;2;3;4;5\r\n"}},
       .changed = {{"20100611.prn", kHeader + kRecord12005}},
       .out = progress("20100611.txt") + count(1),
       .err = kFormatError +
              "->Ligne 1 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 0},
      // A 12-byte code is an ISIN only with two letters first; zero
      // decimals of a Sicovam number may hold grouping spaces; a quoted
      // empty volume is no volume. A check that looks at the first letter
      // alone, refuses the spaces, or takes an empty volume for digits
      // writes a wrong record or loses a good one.
      {.name = "codes and a volume at the edges of their checks",
       .args = {"*.txt"},
       .files = {{"20100611.txt",
                  "F00000000001;A;1;2;3;4;5\r\n"
                  "12005, 00;A;1;2;3;4;5\r\n"
                  "12005,0\xA0"
                  "0;A;1;2;3;4;5\r\n"
                  "012005;N;1;2;3;4;\"\"\r\n"}},
       .changed = {{"20100611.prn", kHeader + kRecord12005 + kRecord12005}},
       .out = progress("20100611.txt") + count(1),
       .err = "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 3 ignoree : volume invalide\n",
       .status = 0},
      // A file that gave no record must not replace the older output with
      // a header alone, nor pass for converted.
      {.name = "a history file whose every date is invalid",
       .args = {"*.txt", "-i"},
       .files = {{"CAC40.txt", "RGA=FR0000000009\r\n32/01/2010;1;2;3;4;5\r\n"},
                 {"CAC40.prn", "older output"}},
       .out = no_valid_line("CAC40.txt"),
       .err = "->Ligne 1 ignoree : date invalide\n",
       .status = 1},
      {.name = "a daily file of one bad line",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "bad\r\n"}, {"20100611.prn", "older output"}},
       .out = no_valid_line("20100611.txt"),
       .err = kFormatError,
       .status = 1},
      // A reader that finds no line in a file shorter than a line end
      // writes a header alone over the older output.
      {.name = "an input of one byte",
       .args = {"*.txt"},
       .files = {{"20100611.txt", "x"}, {"20100611.prn", "older output"}},
       .out = no_valid_line("20100611.txt"),
       .err = kFormatError,
       .status = 1},
  };
  for (const Case& c : cases) run_case(c);
}

// A line longer than one 64-byte block and up to two: a split that loses
// the second block's separators, or that checks a value only in the first
// block, rejects a good line or keeps a bad one.
TEST(RecordEdges, LinesOfSixtyFiveToOneHundredTwentyEightBytes) {
  struct Row {
    const char* name;
    std::string line;
    std::string record;  // the record written, or none
    std::string err;
  };
  const std::string doubled = ";;1;;2;;3;;4;;5";
  const Row rows[] = {
      {"60 spaces before the code",
       std::string(60, ' ') + "012005;;N;1;2;3;4;5", kRecord12005, ""},
      {"a name of 70 characters",
       "012005;;" + std::string(70, 'N') + ";1;2;3;4;5", kRecord12005, ""},
      // 128 bytes before the line feed.
      {"128 bytes, doubled separators",
       "012005;;" + std::string(105, 'N') + doubled, kRecord12005, ""},
      // 128 bytes with the CR LF.
      {"126 bytes and CR, doubled separators",
       "012005;;" + std::string(103, 'N') + doubled + "\r", kRecord12005, ""},
      {"129 bytes, doubled separators",
       "012005;;" + std::string(106, 'N') + doubled, kRecord12005, ""},
      // A check of the first 16 bytes of a 32-byte value takes letters
      // past them for digits.
      {"a 32-byte opening price of letters",
       "012005;N;" + std::string(32, 'A') + ";2;3;4;5", "",
       "->Ligne 0 ignoree : cours d'ouverture invalide\n"},
      {"a 32-byte volume of letters",
       "012005;N;1;2;3;4;" + std::string(32, 'A'), "",
       "->Ligne 0 ignoree : volume invalide\n"},
      // The values span 64 bytes from the first price to the volume's end:
      // a block check that takes 64 for a size it handles shifts by 64 and
      // lets any byte through.
      {"values of 64 bytes, a volume of letters",
       "012005;N;1;2;3;4;" + std::string(56, 'A'), "",
       "->Ligne 0 ignoree : volume invalide\n"},
      {"values of 64 bytes", "012005;N;1;2;3;4;" + std::string(56, '1'),
       "12005,D,100611,0,1,2,3,4," + std::string(56, '1') + ",0\r\n", ""},
      {"a 32-digit volume", "012005;N;1;2;3;4;" + std::string(32, '1'),
       "12005,D,100611,0,1,2,3,4," + std::string(32, '1') + ",0\r\n", ""},
  };
  for (const Row& row : rows) {
    const bool kept = !row.record.empty();
    run_case({.name = row.name,
              .args = {"20100611.txt"},
              .files = {{"20100611.txt", row.line + "\n"}},
              .changed = kept ? Files{{"20100611.prn", kHeader + row.record}}
                              : Files{},
              .out = kept ? progress("20100611.txt") + count(1)
                          : no_valid_line("20100611.txt"),
              .err = row.err,
              .status = kept ? 0 : 1});
  }
}

// What the reader or the decoder keeps from one file must not change the
// next file's records.
TEST(RecordEdges, NothingOfAFileReachesTheNext) {
  const Files next = {
      {"20100611.prn", kHeader + "1,D,100611,0,1,2,3,4,5,0\r\n"}};
  const std::string skipped =
      progress("0bad.txt") +
      "Fichier '0bad.txt' ignore : son nom ne commence pas par une date "
      "AAAAMMJJ.\n" +
      progress("20100611.txt") + count(1);
  const Case cases[] = {
      // A reader left in the middle of a long line by the skipped file's
      // first-line look takes the next file's first line for its tail.
      {.name = "a skipped file whose first line is 600 characters",
       .args = {"*.txt"},
       .files = {{"0bad.txt", std::string(600, 'A') + "\r\n1;A;1;2;3;4;5\r\n"},
                 {"20100611.txt", kDay2}},
       .changed = next,
       .out = skipped,
       .status = 1},
      {.name = "a skipped file of 600 characters without a line end",
       .args = {"*.txt"},
       .files = {{"0bad.txt", std::string(600, 'A')}, {"20100611.txt", kDay2}},
       .changed = next,
       .out = skipped,
       .status = 1},
      // A decoder that stays in UTF-8 after an export reads the next
      // file's code page 1252 letter as a broken sequence.
      {.name = "a UTF-8 export, then a code page 1252 file",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kBom + "FR000000000\xC3\xA9;A;1;2;3;4;5\r\n"},
                 {"20100614.txt", "FR000000000\xE9;A;1;2;3;4;5\r\n"}},
       .changed = {{"20100611.prn",
                    kHeader + "FR000000000\xE9,D,100611,0,1,2,3,4,5,0\r\n"},
                   {"20100614.prn",
                    kHeader + "FR000000000\xE9,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100611.txt") + progress("20100614.txt") + count(2),
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

// The UTF-8 decoder's edges, each in a history ticker: a decoder that takes
// a byte too many or too few, or a sequence past U+10FFFF or an overlong
// one for a character, gives another ticker.
TEST(RecordEdges, TheDecodersEdgesInAHistoryTicker) {
  struct Row {
    const char* name;
    const char* sequence;  // between A and B
    const char* ticker;
  };
  const Row rows[] = {
      {"C3 BF", "\xC3\xBF",
       "A\xFF"
       "B"},
      // U+1000 has no code page 1252 letter.
      {"E1 80 80", "\xE1\x80\x80", "A?B"},
      // A sequence cut by a byte below 0x80: the byte stays, each broken
      // piece is one '?'.
      {"E2 7F 80", "\xE2\x7F\x80", "A?\x7F?B"},
      // No character starts with F5: every byte is one '?'.
      {"F5 80 80 80", "\xF5\x80\x80\x80", "A????B"},
      // U+100E9, past one UTF-16 unit: a decoder that keeps its low 16 bits
      // reads it as U+00E9.
      {"F0 90 83 A9", "\xF0\x90\x83\xA9", "A?B"},
      // U+0080 is a control character of no code page 1252 letter.
      {"C2 80", "\xC2\x80", "A?B"},
  };
  for (const Row& row : rows) {
    run_case({.name = row.name,
              .args = {"*.txt", "-i"},
              .files = {{"CAC40.txt", kBom + "RGA=A" + row.sequence +
                                          "B\r\n11/06/2010;1;2;3;4;5\r\n"}},
              .changed = {{"CAC40.prn", kHeader + row.ticker +
                                            ",D,100611,0,1,2,3,4,5,0\r\n"}},
              .out = progress("CAC40.txt") + count(1),
              .status = 0});
  }
  // An ISIN check that wants capitals and digits only, or that reads its
  // last character as a check digit, drops these; their letters are code
  // page 1252 letters, in a plain file or an export.
  const std::string isins[] = {"FRz00000000\xE9", "FR000000009\xE9"};
  for (const std::string& isin : isins) {
    SCOPED_TRACE(isin);
    for (const bool export_utf8 : {false, true}) {
      std::string in = isin;
      if (export_utf8) in = kBom + isin.substr(0, 11) + "\xC3\xA9";
      run_case({.name = export_utf8 ? "ISIN in a UTF-8 export" : "ISIN",
                .args = {"20100611.txt"},
                .files = {{"20100611.txt", in + ";A;1;2;3;4;5\r\n"}},
                .changed = {{"20100611.prn",
                             kHeader + isin + ",D,100611,0,1,2,3,4,5,0\r\n"}},
                .out = progress("20100611.txt") + count(1),
                .status = 0});
    }
  }
}

}  // namespace
}  // namespace e2e
