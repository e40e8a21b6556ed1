/*
 * Checks what convert_quote_file makes of daily files and how it handles overlong lines, NUL bytes
 * and failed reads or writes, with a few history inputs where the first line matters. The tables
 * go through run_cases, so each expected text leaves out the header and the run must continue
 * after a rejected line. Daily lines carry no date: the 100611 in their records comes from the
 * default argument of convert. Line numbers in the diagnostics start at 0 and count rejected lines
 * as well.
 */
#include "convert/quote_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <string>

#include "memory_stream.h"
#include "quote_file_cases.h"

using namespace cotconv;
using namespace cotconv::quote_file_cases;

namespace {

using namespace std::string_literals;

TEST(ConvertDaily, RecordsAndDiagnostics) {
  // Each option set differs from daily() in one setting. The prefix goes before any code, so the
  // ticker -42 becomes X-42.
  ConversionOptions x = daily();
  x.x_prefix = true;
  ConversionOptions no_period = daily();
  no_period.with_period = false;
  // A line needs exactly seven fields, with a run of tabs and semicolons counting as one
  // separator; six or eight fields are refused. Checks stop at the first failure, so
  // "1;A;1;..;..;..;5" reports only the high price. 40,105 passes with three decimals while
  // 40.1055 fails with four. A lone CR ends no line: "1;A;1;2;3;4\r5;6" has seven fields, of which
  // the close, "4\r5", is invalid.
  const Case cases[] = {
      {"an empty file is the header alone", daily(), "", "", ""},
      {"an ISIN line with x", x,
       "FR0000000001;SOCIETE;40.10;40.55;39.80;40.20;1234567\r\n",
       "XFR0000000001,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n", ""},
      {"without the period", no_period, "12005\tA\t1\t2\t3\t4\t5\n",
       "12005,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a Sicovam code loses its zeros; tabs and ';' runs split", daily(),
       "012005\t\tNOM;;\t40,105;41;39;40;7;; \t\r\n",
       "12005,D,100611,0,40.105,41,39,40,7,0\r\n", ""},
      {"runs of separators between the prices", daily(), "1;A;1;;2\t;3;4;\t5\n",
       "1,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a negative ticker follows the X", x, "-42;N;1;2;3;4;5\n",
       "X-42,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"spaces in prices are left out; trailing ones trimmed", daily(),
       "FR0000000001;SOCIETE A;40 .10;41;39;40;12   \n",
       "FR0000000001,D,100611,0,40.10,41,39,40,12,0\r\n", ""},
      {"a title line is an invalid code at line 0", daily(),
       "Code;Nom;Ouv;Haut;Bas;Clot;Vol\n1;A;1;2;3;4;5\n",
       "1,D,100611,0,1,2,3,4,5,0\r\n",
       "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"},
      {"a blank line and a short line are not in the format", daily(),
       "\n1;A;1;2;3;4\n1;A;1;2;3;4;5;6\n", "",
       std::string("->Ligne 0 ignoree : la ligne n'est pas au bon format.\n") +
           kHint + "->Ligne 1 ignoree : la ligne n'est pas au bon format.\n" +
           kHint + "->Ligne 2 ignoree : la ligne n'est pas au bon format.\n" +
           kHint},
      {"each price has its message; the first failure wins", daily(),
       "1;A;40.1055;2;3;4;5\n1;A;1;1.2.3;3;4;5\n1;A;1;2;N.C.;4;5\n"
       "1;A;1;2;3;1,2.3;5\n1;A;1;..;..;..;5\n",
       "",
       "->Ligne 0 ignoree : cours d'ouverture invalide\n"
       "->Ligne 1 ignoree : 'plus haut' invalide\n"
       "->Ligne 2 ignoree : 'plus bas' invalide\n"
       "->Ligne 3 ignoree : cours de cloture invalide\n"
       "->Ligne 4 ignoree : 'plus haut' invalide\n"},
      {"a price without a digit fails", daily(),
       "1;A;n/a;2;3;4;5\n1;A;1;-;3;4;5\n1;A;1;2;.;4;5\n1;A;1;2;3;\"\";5\n", "",
       "->Ligne 0 ignoree : cours d'ouverture invalide\n"
       "->Ligne 1 ignoree : 'plus haut' invalide\n"
       "->Ligne 2 ignoree : 'plus bas' invalide\n"
       "->Ligne 3 ignoree : cours de cloture invalide\n"},
      // A comma would shift the columns; a bad price is told first.
      {"a volume with a comma is rejected after the prices", daily(),
       "1;A;1;2;3;4;1,5\n1;A;1;2;3;4;\"1 234,5\"\n1;A;1;2;N.C.;4;1,5\n"
       "1;A;1;2;3;4;5\n",
       "1,D,100611,0,1,2,3,4,5,0\r\n",
       "->Ligne 0 ignoree : volume invalide\n"
       "->Ligne 1 ignoree : volume invalide\n"
       "->Ligne 2 ignoree : 'plus bas' invalide\n"},
      // The price check is for prices alone.
      {"a volume with a point or a sign is no volume", daily(),
       "1;A;1;2;3;4;1.2.3\n1;A;1;2;3;4;12.3456\n1;A;1;2;3;4;-\n", "",
       "->Ligne 0 ignoree : volume invalide\n"
       "->Ligne 1 ignoree : volume invalide\n"
       "->Ligne 2 ignoree : volume invalide\n"},
      {"a code of 0 is invalid and writes nothing", daily(), "0;A;1;2;3;4;5\n",
       "", "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"},
      {"a lone CR stays in its field; CR LF is one line end", daily(),
       "1;A;1;2;3;4\r5;6\r\n", "",
       "->Ligne 0 ignoree : cours de cloture invalide\n"},
      {"CR CR LF keeps the first CR, which the trim removes", daily(),
       "1;A;1;2;3;4;5\r\r\n2;A;1;2;3;4;5",
       "1,D,100611,0,1,2,3,4,5,0\r\n2,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a last line without line feed", daily(), "1;A;1;2;3;4;5",
       "1,D,100611,0,1,2,3,4,5,0\r\n", ""},
      // The trim's bit test ends at code 63: '@' and above always stay.
      {"a line ending with '@' or a byte of code 64 and more", daily(),
       "1;A;1;2;3;4;5@\n1;A;1;2;3;4;5\xE9\n1;A;1;2;3;4;5\x7F\n", "",
       "->Ligne 0 ignoree : volume invalide\n"
       "->Ligne 1 ignoree : volume invalide\n"
       "->Ligne 2 ignoree : volume invalide\n"},
      // The short-line split ends at 64 bytes.
      {"a line of exactly 63 characters", daily(),
       "FR0000000001;" + std::string(38, 'N') + ";1;2;3;4;5\n",
       "FR0000000001,D,100611,0,1,2,3,4,5,0\r\n", ""},
  };
  // Every row also runs with one byte a read, so separators, quotes and line ends are met across
  // block boundaries too.
  run_cases(std::begin(cases), std::end(cases));
}

// What a spreadsheet makes of a download when it saves it again: the
// records of the download itself.
TEST(ConvertDaily, SpreadsheetResaves) {
  // Shared by all the resaves of this one quote. Prices keep their text, so 40.10 keeps its last
  // zero; only the decimal comma, the spaces and the quotes change.
  const std::string total =
      "FR0000120271,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n";
  // Spaces around a code are dropped, but one inside, as in "FR 0000120271", makes it invalid,
  // while spaces inside prices and volumes are simply left out. Quotes do not protect a separator:
  // "A;B" in quotes gives two fields, so that line has eight and is refused. A price of two quotes
  // becomes empty and fails for want of a digit. Literals are split after \xA0 because the digits
  // that follow would otherwise join the escape.
  const Case cases[] = {
      {"the download", daily(),
       "FR0000120271;TOTAL;40.10;40.55;39.80;40.20;1234567\r\n", total, ""},
      {"decimal commas become points", daily(),
       "FR0000120271;TOTAL;40,10;40,55;39,80;40,20;1234567\r\n", total, ""},
      {"every field quoted", daily(),
       "\"FR0000120271\";\"TOTAL\";\"40,10\";\"40,55\";\"39,80\";\"40,20\";"
       "\"1234567\"\r\n",
       total, ""},
      {"spaces and no-break spaces in the volume", daily(),
       "FR0000120271;TOTAL;40.10;40.55;39.80;40.20;1 234\xA0"
       "567\r\n",
       total, ""},
      {"thousands spaces in the prices", daily(),
       "FR0000000009;INDICE;3 571,20;3\xA0"
       "590,10;3 550;3585.35;0\n",
       "FR0000000009,D,100611,0,3571.20,3590.10,3550,3585.35,0,0\r\n", ""},
      {"a space after the code", daily(),
       "FR0000120271 ;TOTAL;40.10;40.55;39.80;40.20;1234567\r\n", total, ""},
      {"no-break spaces and spaces around a quoted code", daily(),
       "\" FR0000120271\xA0\";TOTAL;40.10;40.55;39.80;40.20;1234567\r\n", total,
       ""},
      {"tabs and quotes, as a tab-separated save", daily(),
       "\"FR0000120271\"\t\"TOTAL\"\t40,10\t40,55\t39,80\t40,20\t1234567\r\n",
       total, ""},
      {"a quoted Sicovam code with its zeros", daily(),
       "\"012005\";\"B\";\"12,50\";\"12,90\";\"12,10\";\"12,45\";\"5 000\"\n",
       "12005,D,100611,0,12.50,12.90,12.10,12.45,5000,0\r\n", ""},
      {"a code with a letter is no number", daily(),
       "FR 0000120271;TOTAL;1;2;3;4;5\n\"FR0000120271\"X;TOTAL;1;2;3;4;5\n", "",
       "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"
       "->Ligne 1 ignoree : code sicovam ou ISIN invalide\n"},
      // Only a field that begins and ends with a quote loses them.
      {"a lone quote stays", daily(),
       "1;\";1;2;3;4;5\n1;A;1;2;3;4;\"5\n1;A;\"\";2;3;4;5\n",
       "1,D,100611,0,1,2,3,4,5,0\r\n",
       "->Ligne 1 ignoree : volume invalide\n"
       "->Ligne 2 ignoree : cours d'ouverture invalide\n"},
      {"a separator inside quotes still separates", daily(),
       "1;\"A;B\";1;2;3;4;5\n", "",
       "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n"s + kHint},
      {"a quoted title line is an invalid code", daily(),
       "\"Code\";\"Nom\";\"Ouverture\";\"Haut\";\"Bas\";\"Cloture\";"
       "\"Volume\"\n",
       "", "->Ligne 0 ignoree : code sicovam ou ISIN invalide\n"},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// A line longer than a piece would give a record cut short, or one made of
// two lines' fields: each piece of it is rejected, with its number.
TEST(ConvertDaily, EveryPieceOfALongLineIsRejected) {
  // The prefix is 12 characters, and 12 + 486 = 498, the longest line accepted. The volume of 486
  // digits fits no integer type, so it has to pass through as text.
  const std::string line498 = "1;A;1;2;3;4;" + std::string(486, '9');
  // The rows below rest on this exact length: one more character turns the line into a rejected
  // one.
  ASSERT_EQ(line498.size(), 498u);
  const std::string record498 =
      "1,D,100611,0,1,2,3,4," + std::string(486, '9') + ",0\r\n";
  // Its first 499 characters end with a volume of 123.
  const std::string cut_volume =
      "1;" + std::string(469, 'N') + ";40,10;40,55;39,80;40,20;1234567";
  // 2 + 469 + 25 characters come before the volume, so it starts at index 496 and a piece of 499
  // characters holds only its first three digits. Without the length check this would give a
  // believable record with a volume of 123.
  ASSERT_EQ(cut_volume.substr(496, 3), "123");
  const std::string next = "1;A;1;2;3;4;5\n";
  const std::string next_record = "1,D,100611,0,1,2,3,4,5,0\r\n";
  // index numbers pieces, not lines of the input: each piece of a long line takes a line number of
  // its own and gets its own message.
  const auto too_long = [](int index) {
    return "->Ligne " + std::to_string(index) +
           " ignoree : la ligne est trop longue (498 caracteres au plus).\n";
  };
  const Case cases[] = {
      {"498 characters make a line", daily(),
       line498 + "\r\n" + line498 + "\n" + line498,
       record498 + record498 + record498, ""},
      {"499 characters, then the line feed", daily(), line498 + "9\n" + next,
       next_record, too_long(0) + too_long(1)},
      {"a volume cut short", daily(), cut_volume + "\r\n" + next, next_record,
       too_long(0) + too_long(1)},
      {"a piece that holds the start of the next line's fields", daily(),
       "1;A;1;2;3;4;5" + std::string(490, ' ') + "x;1;2\n" + next, next_record,
       too_long(0) + too_long(1)},
      {"three pieces, the last at the end of the input", daily(),
       next + std::string(1000, '1'), next_record,
       too_long(1) + too_long(2) + too_long(3)},
      // Its ticker ends within the first piece.
      {"the history layout's first line", history(),
       "RGA=K;" + std::string(600, 'x') + "\n11/06/2010;1;2;3;4;5\n",
       "K,D,100611,0,1,2,3,4,5,0\r\n", too_long(1)},
      {"499 characters, the last line", daily(), next + line498 + "9",
       next_record, too_long(1)},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// What follows a NUL byte is lost: the record would have been cut short.
TEST(ConvertDaily, ALineWithANulByteIsRejected) {
  using namespace std::string_literals;
  // Follows "->Ligne " and the number. Unlike the format message, it comes without the hint.
  const std::string nul = " ignoree : la ligne contient un caractere nul.\n";
  // The s suffix keeps what follows a NUL in the string. "1234\0" and "567" are separate literals
  // because \056 would otherwise be read as one octal escape. A line that begins with a NUL counts
  // as empty and gets the format message, while "1;A;" cut by a NUL gets the NUL message although
  // too few fields are left.
  const Case cases[] = {
      {"a volume cut by a NUL byte", daily(),
       "1;A;1;2;3;4;1234\0"
       "567\n1;A;1;2;3;4;5\n"s,
       "1,D,100611,0,1,2,3,4,5,0\r\n", "->Ligne 0" + nul},
      {"NUL bytes in two lines of one block, and the line after", daily(),
       "\0\n1;A;\0;2;3;4;5\r\n1;A;1;2;3;4;5"s, "1,D,100611,0,1,2,3,4,5,0\r\n",
       "->Ligne 0 ignoree : la ligne n'est pas au bon format.\n"s + kHint +
           "->Ligne 1" + nul},
      // Its ticker ends before the NUL byte.
      {"in the history layout's first line", history(),
       "RGA=K;\0x\n11/06/2010;1;2;3;4;5\n"s, "K,D,100611,0,1,2,3,4,5,0\r\n",
       ""},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// Failures of the streams must come back as the outcome, ahead of any result that the lines read
// so far would give.
TEST(ConvertQuoteFile, ReportsReadAndWriteFailures) {
  std::string input;
  // 5000 lines of 14 bytes make 70,000 bytes, so the read failure at 20000 falls in the middle of
  // the input, after many good lines.
  for (int i = 0; i < 5000; ++i) input += "1;A;1;2;3;4;5\n";
  MemorySource failing_read{input, 4096, 0, 20000};
  EXPECT_EQ(convert(failing_read, daily()).outcome, FileOutcome::ReadFailed);
  // The failure comes on the very first read. The history layout then has no ticker line, but this
  // must be told as ReadFailed, not as the StopRun that a truly empty file gives.
  MemorySource failing_first_read{input, 4096, 0, 0};
  EXPECT_EQ(convert(failing_first_read, history()).outcome,
            FileOutcome::ReadFailed);
  // The output fills up in the middle, and when the header is flushed.
  EXPECT_EQ(convert(MemorySource{input}, daily(), {}, 10000).outcome,
            FileOutcome::WriteFailed);
  // An empty input writes just the header, which fits in the 4096-byte buffer. The failure
  // therefore shows only when that buffer is flushed, and a flush whose result was ignored would
  // give Continue.
  EXPECT_EQ(convert(MemorySource{""}, daily(), {}, 10).outcome,
            FileOutcome::WriteFailed);
  // Without RGA= this input would give StopRun. The header cannot be written either, and the write
  // failure takes precedence.
  EXPECT_EQ(convert(MemorySource{"no rga"}, history(), {}, 10).outcome,
            FileOutcome::WriteFailed);
}

}  // namespace
