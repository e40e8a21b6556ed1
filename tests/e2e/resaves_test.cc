// End-to-end: Files that spreadsheets saved again, and the logs and encodings
// users have.

#include <gtest/gtest.h>

#include "e2e/runner.h"

namespace e2e {
namespace {

// Files that a spreadsheet saved again, and the other inputs that gave
// records whose columns, ticker or date were not the line's.
TEST(Resaves, SpreadsheetsSavedAgain) {
  // The reference input. Its title has seven columns like a record, so it is rejected for its code
  // and not for its layout. The last security has prices above 1000, so that the saved-again form
  // has thousands separators in prices as well as in volumes.
  const std::string download =
      "Code;Nom;Ouverture;Haut;Bas;Cloture;Volume\r\n"
      "FR0000000001;ALPHA INDUSTRIES;40.10;40.55;39.80;40.20;1234567\r\n"
      "012005;BETA SERVICES;12.50;12.90;12.10;12.45;5000\r\n"
      "FR0000000003;DELTA ENERGIE;3571.20;3590.10;3550.00;3585.35;98000\r\n";
  // Quotes, decimal commas, thousands spaces and no-break spaces, a space
  // after a code, as a French spreadsheet saves them.
  const std::string resaved =
      "\"Code\";\"Nom\";\"Ouverture\";\"Haut\";\"Bas\";\"Cloture\";"
      "\"Volume\"\r\n"
      "\"FR0000000001\";\"ALPHA INDUSTRIES\";\"40,10\";\"40,55\";\"39,80\";"
      "\"40,20\";\"1 234 567\"\r\n"
      "\"012005\";\"BETA SERVICES\";\"12,50\";\"12,90\";\"12,10\";\"12,45\";"
      "\"5\xA0"
      "000\"\r\n"
      "\"FR0000000003 \";\"DELTA ENERGIE\";\"3\xA0"
      "571,20\";\"3 590,10\";3550,00;\"3 585,35\";98 000\r\n";
  // The same in a "CSV UTF-8" export: its mark, its no-break spaces in two
  // bytes, and the narrow one of French thousands.
  std::string utf8_resaved = "\xEF\xBB\xBF";
  // A0 alone is not valid UTF-8, so it becomes C2 A0; the other characters are ASCII and are
  // copied as they are. Both branches build a std::string because the conditional needs one common
  // type.
  for (const char c : resaved)
    utf8_resaved += c == '\xA0' ? std::string("\xC2\xA0") : std::string(1, c);
  // This price has a plain space in the source text, which the loop left alone, so the 8
  // characters are still there to be found. If that price is edited above, find() returns npos and
  // replace() throws. The literal is split after AF because the digits of 590 would otherwise be
  // taken into the escape.
  utf8_resaved.replace(utf8_resaved.find("3 590,10"), 8,
                       "3\xE2\x80\xAF"
                       "590,10");
  // One expected text for all three forms. "40,10" becomes 40.10 with its last zero kept, "1 234
  // 567" becomes 1234567, the code "012005" loses its leading zero, and the blank inside the
  // quotes after FR0000000003 is dropped.
  const std::string prn =
      kHeader +
      "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n" +
      "12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0\r\n" +
      "FR0000000003,D,100611,0,3571.20,3590.10,3550.00,3585.35,98000,0\r\n";
  // Needed once for each input file that has the title line, so the run over two files expects it
  // twice. Only that line is lost, and the status stays 0.
  const std::string title =
      "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n";
  // The quoted history file has to lose its quotes around the RGA= field as well as around dates
  // and prices: "11/06/2010" gives 100611 and "3 571,20" gives 3571.20. Its volume is a quoted
  // "0".
  const std::string history_prn =
      kHeader +
      "FR0003500008,D,100611,0,3571.20,3590.10,3550.00,3585.35,0,0\r\n";
  // Unlike the "ignoree" messages, this one ends the run. The case that uses it expects progress
  // for a.txt alone: b.txt is never reached although it matches *.txt, no count is printed, the
  // status is 1 and the older a.prn stays.
  const std::string stopped =
      "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n" +
      kHint;
  // Among the codes, a blank at the end or quotes around are accepted, a blank inside is not;
  // "12005,00" counts as 12005 but "12005,5" is refused. A line gets one message, for its first
  // bad field: "1;-45,80;1e3;45;0x10" is bad in three places and only 'plus haut' is named. Prices
  // may have a decimal comma, volumes may not: "1,5" and "1.234" are refused where "1 234 567"
  // passes. History dates are checked against the calendar, so 29/02/2008 passes and 29/02/2010
  // does not. Records keep the order of the lines, and repeated dates are all written.
  const Case cases[] = {
      {.name = "a daily file saved again gives the download's records",
       .args = {"*.txt"},
       .files = {{"20100611.txt", download}, {"20100611_tableur.txt", resaved}},
       .changed = {{"20100611.prn", prn}, {"20100611_tableur.prn", prn}},
       .out = progress("20100611.txt") + progress("20100611_tableur.txt") +
              count(2),
       .err = title + title,
       .status = 0},
      {.name = "a CSV UTF-8 export gives the download's records",
       .args = {"20100611.txt"},
       .files = {{"20100611.txt", utf8_resaved}},
       .changed = {{"20100611.prn", prn}},
       .out = progress("20100611.txt") + count(1),
       .err = title,
       .status = 0},
      {.name = "codes that named another security",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "FR0000120271 ;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "FR 0000120271;TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "\"FR0000120271\";TOTAL;40.10;40.55;39.80;40.20;1234567\n"
                  "12005,00;B;1;2;3;4;5\n12005,5;B;1;2;3;4;5\n"
                  "12/05;B;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn", kHeader +
                                        "FR0000120271,D,100614,0,40.10,40.55,"
                                        "39.80,40.20,1234567,0\r\n" +
                                        "FR0000120271,D,100614,0,40.10,40.55,"
                                        "39.80,40.20,1234567,0\r\n" +
                                        "12005,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 4 ignoree : code sicovam ou ISIN invalide\n"
              "->Ligne 5 ignoree : code sicovam ou ISIN invalide\n",
       .status = 0},
      {.name = "prices without a digit and volumes with a comma",
       .args = {"20100614.txt"},
       .files =
           {{"20100614.txt",
             "1;A;n/a;2;3;4;5\n1;A;1;-;3;4;5\n1;A;1;2;.;4;5\n1;A;1;2;3;4;1,5\n"
             "1;A;1;2;3;4;1 234 567\n"}},
       .changed = {{"20100614.prn",
                    kHeader + "1,D,100614,0,1,2,3,4,1234567,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 0 ignoree : cours d'ouverture invalide\n"
              "->Ligne 1 ignoree : 'plus haut' invalide\n"
              "->Ligne 2 ignoree : 'plus bas' invalide\n"
              "->Ligne 3 ignoree : volume invalide\n",
       .status = 0},
      // Each was written before, and no charting program reads it.
      {.name = "prices and volumes with signs, letters or a thousands point",
       .args = {"20100614.txt"},
       .files = {{"20100614.txt",
                  "FR0000120271;TOTAL;4a5,10;45,8O;44.90;45.50;12x34\n"
                  "FR0000120272;T2;45,10 EUR;1;1;1;1 234\n"
                  "FR0000120273;T3;1;-45,80;1e3;45;0x10\n"
                  "FR0000120274;T4;1;2;+3;4;5\n"
                  "FR0000120275;T5;1;2;3;4;-5\n"
                  "FR0000120276;T6;1;2;3;4;1.234\n"
                  "FR0000120277;T7;1;2;3;4;5\n"}},
       .changed = {{"20100614.prn",
                    kHeader + "FR0000120277,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .err = "->Ligne 0 ignoree : cours d'ouverture invalide\n"
              "->Ligne 1 ignoree : cours d'ouverture invalide\n"
              "->Ligne 2 ignoree : 'plus haut' invalide\n"
              "->Ligne 3 ignoree : 'plus bas' invalide\n"
              "->Ligne 4 ignoree : volume invalide\n"
              "->Ligne 5 ignoree : volume invalide\n",
       .status = 0},
      {.name = "a quoted history file",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "\"CAC 40\";\"RGA=FR0003500008\";\r\n"
                  "\"11/06/2010\";\"3 571,20\";\"3 590,10\";\"3 550,00\";\"3 "
                  "585,35\";"
                  "\"0\"\r\n"}},
       .changed = {{"cac.prn", history_prn}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "history dates as spreadsheets write them",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "RGA=FR0003500008\n11/06/2010;1;2;3;4;5\n1/6/2010;1;2;3;4;5\n"
                  "11.06.2010;1;2;3;4;5\n11-06-2010;1;2;3;4;5\n2010-06-11;1;2;"
                  "3;4;5\n"
                  "29/02/2008;1;2;3;4;5\n"}},
       .changed = {{"cac.prn", kHeader +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100601,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n" +
                                   "FR0003500008,D,080229,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "history dates that are no dates",
       .args = {"cac.txt", "-i"},
       .files = {{"cac.txt",
                  "RGA=FR0003500008\n11/06/1;1;2;3;4;5\n31/06/2010;1;2;3;4;5\n"
                  "29/02/2010;1;2;3;4;5\n11/13/2010;1;2;3;4;5\n11/06/"
                  "2100;1;2;3;4;5\n"
                  "Date;1;2;3;4;5\n11/06/2010;1;2;3;4;5\n"}},
       .changed = {{"cac.prn",
                    kHeader + "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .err = "->Ligne 1 ignoree : date invalide\n->Ligne 2 ignoree : date "
              "invalide\n"
              "->Ligne 3 ignoree : date invalide\n->Ligne 4 ignoree : date "
              "invalide\n"
              "->Ligne 5 ignoree : date invalide\n->Ligne 6 ignoree : date "
              "invalide\n",
       .status = 0},
      // As a missing RGA= line: the run ends there.
      {.name = "an empty ticker after RGA= stops the run",
       .args = {"*.txt", "-i"},
       .files = {{"a.txt", "\"Indice\";\"RGA=\";\n11/06/2010;1;2;3;4;5\n"},
                 {"a.prn", "older output"},
                 {"b.txt", kHistory}},
       .out = progress("a.txt"),
       .err = stopped,
       .status = 1},
      {.name = "grouped options -xi",
       .args = {"cac.txt", "-xi"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed = {{"cac.prn",
                    kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "grouped options -ix",
       .args = {"cac.txt", "-ix"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed = {{"cac.prn",
                    kHeader + "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "grouped options /IPX",
       .args = {"cac.txt", "/IPX"},
       .files = {{"cac.txt", kCleanHistory}},
       .changed =
           {{"cac.prn",
             "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
             "<O/I>\r\nXFR0000000009,100611,0,1,2,3,4,5,0\r\n"}},
       .out = progress("cac.txt") + count(1),
       .status = 0},
      {.name = "a group with another letter is read by its second character",
       .args = {"20100614.txt", "-xz"},
       .files = {{"20100614.txt", kDay2}},
       .changed = {{"20100614.prn", kHeader + "X1,D,100614,0,1,2,3,4,5,0\r\n"}},
       .out = progress("20100614.txt") + count(1),
       .status = 0},
  };
  // The option rows at the end of the table read together: -xi and -ix must give the same file,
  // with X before the ticker and the history layout. /IPX shows that a slash and capitals work
  // too, and that P drops the D column from header and records. With -xz the x alone takes effect,
  // so the file is read as a daily one and its date comes from its name.
  for (const Case& c : cases) run_case(c);
}

// The encoding rows work in pairs: one file in UTF-16 and a twin in code page 1252, converted in
// the same run and compared with the same expected text. A conversion that changed a character, a
// column or a line number would make the two differ.
TEST(Resaves, LogsAndEncodingsUsersHave) {
  // The tabs of the input must separate columns as semicolons do. Its title has only two columns,
  // so here it is rejected for its layout and brings the hint, not for its code as a seven-column
  // title would be.
  const std::string day_prn =
      kHeader + "FR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n";
  // The ticker shows the conversion in the output: U+20AC exists in code page 1252 as byte 80,
  // while U+4E2D has no place there and becomes '?'.
  const std::string history_prn =
      kHeader + "CAC\x80?,D,100611,0,1,2,3,4,5,0\r\n";
  const std::string history_err =
      "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" + kHint;
  const Case cases[] = {
      // A C runtime that buffers a redirected standard error would put every
      // diagnostic after the count.
      {.name = "one log for both streams keeps the program's order",
       .args = {"*.txt"},
       .files = {{"20100611.txt", kDay1}, {"20100614.txt", "x\n" + kDay2}},
       .changed = {{"20100611.prn", kDay1Prn}, {"20100614.prn", kDay2Prn}},
       .out = progress("20100611.txt") + kDay1Err + progress("20100614.txt") +
              "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" +
              kHint + count(2),
       .status = 0,
       .setting = {.streams_merged = true}},
      // A spreadsheet's "Unicode text": the same records and messages as its
      // code page 1252 twin.
      {.name = "daily Unicode text and its twin",
       .args = {"*.txt"},
       .files = {{"20100611a.txt",
                  "Code\tNom\r\nFR0000000001\tSOCI\xC9T\xC9 "
                  "\x80\t40.10\t40.55\t39.80"
                  "\t40.20\t1234567\r\n"},
                 {"20100611u.txt",
                  unicode_text(
                      u"Code\tNom\r\nFR0000000001\tSOCI\u00C9T\u00C9 "
                      u"\u20AC\t40.10\t40.55\t39.80\t40.20\t1234567\r\n")}},
       .changed = {{"20100611a.prn", day_prn}, {"20100611u.prn", day_prn}},
       .out = progress("20100611a.txt") + progress("20100611u.txt") + count(2),
       .err = "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" +
              kHint +
              "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n" + kHint,
       .status = 0},
      // Characters outside the code page, a lone surrogate and a pair, become
      // '?'; an odd final byte ends the input.
      {.name = "history Unicode text",
       .args = {"*.txt", "-i"},
       .files = {{"cac.txt", unicode_text(u"Indice;RGA=CAC\u20AC\u4E2D\r\n"
                                          u"11/06/2010;1;2;3;4;5\r\n"
                                          u"\xD800;\U0001F600\r\n") +
                                 "\x31"},
                 {"cac_twin.txt",
                  "Indice;RGA=CAC\x80?\r\n11/06/2010;1;2;3;4;5\r\n?;?\r\n"}},
       .changed = {{"cac.prn", history_prn}, {"cac_twin.prn", history_prn}},
       .out = progress("cac.txt") + progress("cac_twin.txt") + count(2),
       .err = history_err + history_err,
       .status = 0},
  };
  for (const Case& c : cases) run_case(c);
}

}  // namespace
}  // namespace e2e
