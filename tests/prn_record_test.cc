/*
 * Lays out tickers and values in memory, writes each set as a record through an OutputBuffer into
 * a MemorySink, and compares the bytes with the expected record. The copies may read past the end
 * of a text, so each case runs with spaces and then with commas behind its texts, and the record
 * must be the same. One test passes values without the mark that they were checked, among them
 * quoted fields and spaces; another sets that mark. The last looks at the date columns alone.
 */
#include "convert/prn_record.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <string>

#include "convert/code_check.h"
#include "memory_stream.h"
#include "slack_text_for_tests.h"

using namespace cotconv;

namespace {

// Bytes after a text that the copies read and must not show: spaces, which
// would send the values the slow way, and the separators they turn to commas.
const std::string kAfter(kValuesReadAhead, ' ');
const std::string kCommasAfter(kValuesReadAhead, ',');

// A record's texts as they lie in a line, the prices and the volume
// separated by ';', a field between quotes read without them.
struct LineValues {
  PaddedText bytes;  // the values, then the slack
  // Views into `bytes`, so they hold only while it lives unchanged.
  std::array<std::string_view, 5> fields;
};

// Cuts the values at each ';' the way a line's split would. In "\"40,10\";41" the first field
// becomes 40,10 while its quotes stay in the bytes, so the two fields are no longer one separator
// apart.
LineValues line_values(const std::string& values, const std::string& after) {
  LineValues line{padded_text(values, after), {}};
  std::string_view rest = line.bytes.text();
  for (std::string_view& field : line.fields) {
    // With no ';' left, find gives npos, and the bound makes the field take all that remains, as
    // the volume does.
    const std::size_t end = std::min(rest.find(';'), rest.size());
    field = rest.substr(0, end);
    // The size test keeps a lone quote, which is both front and back, from being cut to a negative
    // length.
    if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
      field = field.substr(1, field.size() - 2);
    // After the last field, end + 1 is one past the remaining size; remove_prefix must not be
    // given more than there is.
    rest.remove_prefix(std::min(end + 1, rest.size()));
  }
  return line;
}

// The table names its members, and C++ wants them in the order declared here, so moving a member
// breaks the rows. Those a row leaves out keep their defaults: no X, the period written, the daily
// layout.
struct Case {
  const char* name;
  std::string ticker;
  std::string values;  // "open;high;low;close;volume"
  std::string record;
  bool x_prefix = false;
  bool with_period = true;
  // The history layout's date field and what it reads as; none for the
  // daily layout, whose file date is 11 June 2010.
  std::string history_field = "";
  // Nothing here parses history_field, so a row must give both forms of the same day, as
  // "31/12/1999" and {1999, 12, 31}.
  QuoteDate history_date = {};
};

TEST(WriteRecord, EachShapeOfRecord) {
  // The four prices and their separators take 8 bytes, so 56 digits of volume make 64 and 57 make
  // 65. The expected records take the volume back with substr(8).
  const std::string v64 = "1;2;3;4;" + std::string(56, '5');
  const std::string v65 = "1;2;3;4;" + std::string(57, '5');
  const std::string long_ticker(300, 'T');
  const Case cases[] = {
      {.name = "the usual line, copied as one block",
       .ticker = "FR0000120271",
       .values = "40.10;40.55;39.80;40.20;1234567",
       .record =
           "FR0000120271,D,100611,0,40.10,40.55,39.80,40.20,1234567,0\r\n"},
      {.name = "decimal commas become points",
       .ticker = "12005",
       .values = "40,10;41;39,8;40;12",
       .record = "12005,D,100611,0,40.10,41,39.8,40,12,0\r\n"},
      {.name = "with the X",
       .ticker = "-42",
       .values = "1;2;3;4;5",
       .record = "X-42,D,100611,0,1,2,3,4,5,0\r\n",
       .x_prefix = true},
      {.name = "without the period",
       .ticker = "12005",
       .values = "1;2;3;4;5",
       .record = "12005,100611,0,1,2,3,4,5,0\r\n",
       .with_period = false},
      {.name = "spaces and no-break spaces are left out",
       .ticker = "K",
       .values = "3 571,20;3\xA0"
                 "590,10;3 550; 3585.35;1\xA0"
                 "000 ",
       .record = "K,D,100611,0,3571.20,3590.10,3550,3585.35,1000,0\r\n"},
      {.name = "values apart, as quoted fields are",
       .ticker = "K",
       .values = "\"40,10\";41;39;40;\"1234\"",
       .record = "K,D,100611,0,40.10,41,39,40,1234,0\r\n"},
      {.name = "values of 64 bytes, one block",
       .ticker = "K",
       .values = v64,
       .record = "K,D,100611,0,1,2,3,4," + v64.substr(8) + ",0\r\n"},
      {.name = "values of 65 bytes, more than a block",
       .ticker = "K",
       .values = v65,
       .record = "K,D,100611,0,1,2,3,4," + v65.substr(8) + ",0\r\n"},
      {.name = "a ticker as long as its copy",
       .ticker = "ABCDEFGHIJKLMNOP",
       .values = "1;2;3;4;5",
       .record = "ABCDEFGHIJKLMNOP,D,100611,0,1,2,3,4,5,0\r\n"},
      {.name = "a ticker longer than its copy",
       .ticker = long_ticker,
       .values = "1;2;3;4;5",
       .record = "X" + long_ticker + ",D,100611,0,1,2,3,4,5,0\r\n",
       .x_prefix = true},
      {.name = "a history date as dd/mm/yyyy",
       .ticker = "K",
       .values = "1;2;3;4;5",
       .record = "K,D,991231,0,1,2,3,4,5,0\r\n",
       .history_field = "31/12/1999",
       .history_date = {1999, 12, 31}},
      {.name = "a history date as dd.mm.yyyy, without the period",
       .ticker = "K",
       .values = "1;2;3;4;5",
       .record = "K,000229,0,1,2,3,4,5,0\r\n",
       .with_period = false,
       .history_field = "29.02.2000",
       .history_date = {2000, 2, 29}},
      {.name = "a history date as yyyy-mm-dd",
       .ticker = "K",
       .values = "1;2;3;4;5",
       .record = "K,D,100611,0,1,2,3,4,5,0\r\n",
       .history_field = "2010-06-11",
       .history_date = {2010, 6, 11}},
      {.name = "a history date as d/m/yyyy",
       .ticker = "K",
       .values = "1;2;3;4;5",
       .record = "K,D,100601,0,1,2,3,4,5,0\r\n",
       .history_field = "1/6/2010",
       .history_date = {2010, 6, 1}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    for (const std::string* after : {&kAfter, &kCommasAfter}) {
      SCOPED_TRACE(after->front());
      // The ticker gets slack of its own, since its copy may read past its end too.
      const PaddedText ticker_bytes = padded_text(c.ticker, *after);
      const LineValues line = line_values(c.values, *after);
      const RecordTicker ticker{ticker_bytes.slack_text(), c.x_prefix};
      const RecordValues values{
          std::span<const std::string_view, 4>(line.fields.data(), 4),
          line.fields[4], line.bytes.slack_text()};
      const DateColumns file_columns =
          date_columns({2010, 6, 11}, c.with_period);
      const bool history = !c.history_field.empty();
      // A history record has no file columns, so the period choice is passed here as well; for the
      // daily layout it is already in the columns.
      const RecordDate date{history ? nullptr : &file_columns, c.history_field,
                            c.history_date, c.with_period};
      // The ByteSink carries this object's address, so the sink must live until the flush is done.
      MemorySink sink;
      OutputBuffer out = make_output_buffer(4096);
      start_output(out, memory_sink(sink));
      write_record(out, ticker, date, values);
      // A record may wait in the buffer until the flush, so the sink is compared only after it.
      ASSERT_TRUE(flush(out));
      EXPECT_EQ(sink.data, c.record);
    }
  }
}

// Values that passed the check are copied as whole blocks: the separators
// become commas, the decimal commas points, and the bytes past the volume
// show nowhere.
TEST(WriteRecord, CheckedValuesAsBlocks) {
  // In the last row the decimal comma lies at offset 46 (6 + 40) and the ';' after the price at
  // 48, so with blocks of 16 bytes one is changed in the third block and the other in the fourth.
  const std::pair<std::string, std::string> cases[] = {
      {"40.10;40,55;39.800;40.2;1234567", "40.10,40.55,39.800,40.2,1234567"},
      {"1;2;3;4;5", "1,2,3,4,5"},
      // 48 bytes, three blocks; 49, four; 63, the longest.
      {"1,5;2;3;4;" + std::string(38, '9'),
       "1.5,2,3,4," + std::string(38, '9')},
      {"1;2;3;4;" + std::string(41, '9'), "1,2,3,4," + std::string(41, '9')},
      {"1;2;3;4;" + std::string(55, '9'), "1,2,3,4," + std::string(55, '9')},
      {"1;2;3;" + std::string(40, '8') + ",5;7",
       "1,2,3," + std::string(40, '8') + ".5,7"},
  };
  for (const auto& [text, columns] : cases) {
    SCOPED_TRACE(text);
    for (const std::string* after : {&kAfter, &kCommasAfter}) {
      SCOPED_TRACE(after->front());
      const LineValues line = line_values(text, *after);
      const PaddedText ticker_bytes = padded_text("K", *after);
      const RecordTicker ticker{ticker_bytes.slack_text(), false};
      // The final true marks the values as checked. Rows for this test must therefore be plain
      // values one separator apart, with no quotes or spaces; those shapes belong to the test
      // above.
      const RecordValues values{
          std::span<const std::string_view, 4>(line.fields.data(), 4),
          line.fields[4], line.bytes.slack_text(), true};
      const DateColumns file_columns = date_columns({2010, 6, 11}, true);
      MemorySink sink;
      OutputBuffer out = make_output_buffer(4096);
      start_output(out, memory_sink(sink));
      write_record(out, ticker, {&file_columns, "", {}, true}, values);
      ASSERT_TRUE(flush(out));
      EXPECT_EQ(sink.data, "K,D,100611,0," + columns + ",0\r\n");
    }
  }
}

// Every date piece is written at least two digits wide, whatever its value.
TEST(DateColumns, EachPieceAtLeastTwoDigits) {
  // The expected year piece is the year less 2000 from 2000 on, and less 1900 before: 2010 gives
  // 10, 1999 gives 99, 2100 gives 100 and 0 gives -1900. INT32_MIN less 1900 is -2147485548, which
  // does not fit 32 bits, so that row needs wider arithmetic.
  const std::pair<QuoteDate, const char*> cases[] = {
      {{2010, 6, 11}, "D,100611,0,"},
      {{1999, 12, 31}, "D,991231,0,"},
      {{2000, 1, 3}, "D,000103,0,"},
      {{0, 0, 0}, "D,-19000000,0,"},
      {{2100, 100, -5}, "D,100100-5,0,"},
      {{INT32_MIN, 1, 1}, "D,-21474855480101,0,"},
  };
  for (const auto& [date, columns] : cases) {
    SCOPED_TRACE(columns);
    EXPECT_EQ(date_columns(date, true).view(), columns);
    // Adding 2 to the pointer skips "D,", the only difference when the period is left out.
    EXPECT_EQ(date_columns(date, false).view(), columns + 2);
  }
}

}  // namespace
