/*
 * Checks the history layout, where the first line names the ticker after "RGA=" and each later
 * line carries its own date, four prices and a volume. Inputs with a usable ticker go through
 * run_cases, which expects the run to continue even when lines are rejected. Inputs whose ticker
 * is absent or cut must stop the run, so those tests call convert directly and compare the three
 * results.
 */
#include <gtest/gtest.h>

#include <iterator>
#include <string>

#include "convert/quote_file.h"
#include "memory_stream.h"
#include "quote_file_cases.h"

using namespace cotconv;
using namespace cotconv::quote_file_cases;

namespace {

using namespace std::string_literals;

// The record's date has a two-digit year, so 31/12/1999 and 31/12/2099 both come out as 991231.
// The range check on the full year has to happen before that.
TEST(ConvertHistory, TickerAfterRgaAndRealDates) {
  ConversionOptions x = history();
  x.x_prefix = true;
  const std::string bad_date_1 = "->Ligne 1 ignoree : date invalide\n";
  // The last rejected date has 30 zeros before 2010: its value would be right, but its width is
  // not. In "RGA=A B;\tC RGA=D" the first RGA= counts and its ticker ends at the ';', giving "A
  // B". Spaces and no-break spaces around a ticker go, those inside stay. The resaved line of
  // 1/6/2010 has a valid date and fails on its volume, 5,5.
  const Case cases[] = {
      {"ticker after RGA=, trailing ';' trimmed, with x", x,
       "Indice;RGA=FR0000000009;\r\n11/06/2010;1;2;3;4;5\r\n",
       "XFR0000000009,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"the accepted shapes of a date", history(),
       "RGA=K\n11/06/2010;1;2;3;4;5\n1/6/2010;1;2;3;4;5\n"
       "11.06.2010;1;2;3;4;5\n11-06-2010;1;2;3;4;5\n2010-06-11;1;2;3;4;5\n"
       "31/12/1999;1;2;3;4;5\n29/02/2000;1;2;3;4;5\n1/01/1900;1;2;3;4;5\n"
       "31/12/2099;1;2;3;4;5\n",
       "K,D,100611,0,1,2,3,4,5,0\r\nK,D,100601,0,1,2,3,4,5,0\r\n"
       "K,D,100611,0,1,2,3,4,5,0\r\nK,D,100611,0,1,2,3,4,5,0\r\n"
       "K,D,100611,0,1,2,3,4,5,0\r\nK,D,991231,0,1,2,3,4,5,0\r\n"
       "K,D,000229,0,1,2,3,4,5,0\r\nK,D,000101,0,1,2,3,4,5,0\r\n"
       "K,D,991231,0,1,2,3,4,5,0\r\n",
       ""},
      // Each was written before, with a date column that meant nothing.
      {"dates that are not real are rejected", history(),
       "RGA=K\n11/06/1;1;2;3;4;5\n11.06.2100;1;2;3;4;5\n29/02/2010;1;2;3;4;5\n"
       "31/04/2010;1;2;3;4;5\n11/13/2010;1;2;3;4;5\n 1/06/2010;1;2;3;4;5\n"
       "11/06/20x0;1;2;3;4;5\n11/06/1899;1;2;3;4;5\n11062010;1;2;3;4;5\n"
       "11/06/" +
           std::string(30, '0') + "2010;1;2;3;4;5\n",
       "",
       "->Ligne 1 ignoree : date invalide\n->Ligne 2 ignoree : date invalide\n"
       "->Ligne 3 ignoree : date invalide\n->Ligne 4 ignoree : date invalide\n"
       "->Ligne 5 ignoree : date invalide\n->Ligne 6 ignoree : date invalide\n"
       "->Ligne 7 ignoree : date invalide\n->Ligne 8 ignoree : date invalide\n"
       "->Ligne 9 ignoree : date invalide\n->Ligne 10 ignoree : date "
       "invalide\n"},
      // The date is the line's first check, as the code is in a daily file.
      {"a bad date is told before a bad price", history(),
       "RGA=K\n11/06/1;N.C.;2;3;4;5\n", "", bad_date_1},
      {"line numbers count the RGA= line", history(),
       "RGA=K\n11/06/2010;1;2;3;4\n11/06/2010;1;2;3;4;5\n",
       "K,D,100611,0,1,2,3,4,5,0\r\n",
       "->Ligne 1 ignoree : la ligne n'est pas au bon format.\n" +
           std::string(kHint)},
      {"the ticker ends at a tab, ';', ',' or '\"'", history(),
       "RGA=A B;\tC RGA=D\n11/06/2010;1;2;3;4;5\n",
       "A B,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a quoted first line", history(),
       "\"CAC 40\";\"RGA=FR0003500008\";\n11/06/2010;1;2;3;4;5\n",
       "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"spaces around the ticker, a comma after it", history(),
       "RGA= \xA0"
       "FR0003500008 ,CAC 40\n11/06/2010;1;2;3;4;5\n",
       "FR0003500008,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a ticker inside spaces keeps them", history(),
       "RGA=CAC 40\tx\n11/06/2010;1;2;3;4;5\n",
       "CAC 40,D,100611,0,1,2,3,4,5,0\r\n", ""},
      {"a resaved history line", history(),
       "\"Indice\";\"RGA=K\"\n\"11/06/2010\";\"3 571,20\";\"3590,10\";\"3550\";"
       "\"3585,35\";\"1\xA0"
       "000\"\n\"1/6/2010\";1;2;3;4;5,5\n",
       "K,D,100611,0,3571.20,3590.10,3550,3585.35,1000,0\r\n",
       "->Ligne 2 ignoree : volume invalide\n"},
      {"a ticker longer than 99 characters is written whole", history(),
       "RGA=" + std::string(300, 'T') + "\n11/06/2010;1;2;3;4;5\n",
       std::string(300, 'T') + ",D,100611,0,1,2,3,4,5,0\r\n", ""},
  };
  run_cases(std::begin(cases), std::end(cases));
}

// The marker is case-sensitive, so "rga=X" does not count. A ticker ends with its line, so "x
// RGA=" must not borrow the date below it, and a quote ends it too, which leaves RGA="K" with an
// empty one.
TEST(ConvertHistory, WithoutRgaOrTickerTheRunStopsWithTheHeaderAlone) {
  for (const char* input :
       {"", "Indice CAC\n11/06/2010;1;2;3;4;5\n", "rga=X\n",
        "x RGA=\n11/06/2010;1;2;3;4;5\n", "RGA=;K\n", "RGA= \xA0 ,K\n",
        "\"Indice\";\"RGA=\"\n", "RGA=\"K\"\n"}) {
    SCOPED_TRACE(input);
    const Converted result = convert(MemorySource{input}, history());
    // A bad quote line costs one record, but without a ticker no record could be named, so the
    // whole run stops. The header has already been written by then.
    EXPECT_EQ(result.outcome, FileOutcome::StopRun);
    EXPECT_EQ(result.output, kHeader);
    EXPECT_EQ(result.diagnostics,
              std::string("->Ligne 0 : code Sicovam ou ISIN attendu (sous la "
                          "forme 'RGA=').\n") +
                  kHint);
  }
}

// A ticker that a long first line or a NUL byte cuts would name another
// security in every record.
TEST(ConvertHistory, ACutTickerStopsTheRun) {
  using namespace std::string_literals;
  // In the first input the code takes characters 493 to 504, past the 498 a line may hold. The
  // second is 499 characters without a line feed, one too many. The third would leave the ticker
  // "A"; its s suffix keeps the bytes after the NUL, which a plain literal would lose on
  // conversion to a string.
  for (const std::string& input :
       {"Indice " + std::string(480, '-') + ";RGA=FR0003500008;\r\n" +
            "11/06/2010;1;2;3;4;5\n",
        "RGA=" + std::string(495, 'K'),
        "x;RGA=A\0B;\r\n1/6/2010;1;2;3;4;5\r\n"s}) {
    // The inputs run to some 500 characters, so the trace shows only their start.
    SCOPED_TRACE(input.substr(0, 20));
    const Converted result = convert(MemorySource{input}, history());
    EXPECT_EQ(result.outcome, FileOutcome::StopRun);
    EXPECT_EQ(result.output, kHeader);
    // No hint follows this message, unlike the one for an absent ticker.
    EXPECT_EQ(result.diagnostics,
              "->Ligne 0 : le code qui suit 'RGA=' est coupe (ligne trop "
              "longue ou caractere nul).\n");
  }
}

}  // namespace
