/*
 * Runs the date readers and the calendar checks against tables of texts with known answers.
 * expect_dates takes the reader as a function pointer, so one history table serves both the plain
 * reader and the one that reads past the field's end. is_calendar_date is first tested by itself
 * on month ends, then serves as the reference for is_usual_calendar_date, which works on
 * eight-byte words loaded from the text.
 */
#include "convert/quote_date.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "convert/usual_line.h"
#include "slack_text_for_tests.h"

using namespace cotconv;

namespace {

// A row with accepted false leaves date as {}, because expect_dates compares the date only after a
// success.
struct DateCase {
  const char* name;
  const char* text;
  bool accepted;
  QuoteDate date;  // when accepted
};

void expect_dates(bool (*read)(std::string_view, QuoteDate&),
                  const DateCase* begin, const DateCase* end) {
  for (const DateCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(c->name);
    // No accepted row holds -1, so a reader that returns true without setting a field fails the
    // comparison.
    QuoteDate date{-1, -1, -1};
    EXPECT_EQ(read(c->text, date), c->accepted);
    if (c->accepted) {
      EXPECT_EQ(date.year, c->date.year);
      EXPECT_EQ(date.month, c->date.month);
      EXPECT_EQ(date.day, c->date.day);
    } else if (read == date_from_digits) {
      // Only date_from_digits is held to this, and only by its year. What the history readers
      // leave in date after a refusal is not tested.
      EXPECT_EQ(date.year, -1);  // left as it was
    }
  }
}

// date_from_history_field_read_ahead, after bytes that would pass for
// digits of the field and must count for nothing.
bool history_date_read_ahead(std::string_view text, QuoteDate& date) {
  // A '1' after the field makes an overrun visible: "11/06/201" must be refused for its
  // three-digit year, but with one more byte it would read as 2011 and pass.
  const PaddedText padded = padded_text(text, kHistoryDateReadAhead, '1');
  return date_from_history_field_read_ahead(padded.slack_text(), date);
}

// The text must be exactly eight digits, from 1900 to 2099. The rows with a sign, a space or a
// letter are eight bytes long too, so a length check alone would let them through. 1900 divides by
// 100 but not by 400 and has no 29 February; 2000 divides by 400 and has one.
TEST(DateFromDigits, EightDigitsOfARealDate) {
  const DateCase cases[] = {
      {"a trading day", "20100611", true, {2010, 6, 11}},
      {"the first day", "19000101", true, {1900, 1, 1}},
      {"the last day", "20991231", true, {2099, 12, 31}},
      {"a leap day", "20080229", true, {2008, 2, 29}},
      {"2000 is a leap year", "20000229", true, {2000, 2, 29}},
      {"1900 is none", "19000229", false, {}},
      {"2010 is none", "20100229", false, {}},
      {"30 February", "20080230", false, {}},
      {"31 April", "20100431", false, {}},
      {"31 December", "20101231", true, {2010, 12, 31}},
      {"month 13", "20101311", false, {}},
      {"month 0", "20100011", false, {}},
      {"day 0", "20100600", false, {}},
      {"before 1900", "18991231", false, {}},
      {"after 2099", "21000101", false, {}},
      {"seven digits", "2010061", false, {}},
      {"nine digits", "201006111", false, {}},
      {"a letter", "2010O611", false, {}},
      {"a sign", "+2010061", false, {}},
      {"a space", " 2010061", false, {}},
      {"a name", "Copie de", false, {}},
      {"empty", "", false, {}},
  };
  expect_dates(date_from_digits, std::begin(cases), std::end(cases));
}

// Day and month take one or two digits, the year two or four. Four digits in front mean year
// first; otherwise the day leads, so "10-06-11" is 10 June 2011. Two-digit years turn at 69: 69
// gives 1969 and 68 gives 2068.
TEST(DateFromHistoryField, DayFirstOrYearFirstRealDates) {
  // Literals with \xB0 or \xB1 are split because a hex escape takes all the hex digits that follow
  // it. 0xB1 is '1' with the top bit set, so a digit test that drops that bit would accept it.
  const DateCase cases[] = {
      {"dd/mm/yyyy", "11/06/2010", true, {2010, 6, 11}},
      {"d/m/yyyy", "1/6/2010", true, {2010, 6, 1}},
      {"d/mm/yyyy", "1/06/2010", true, {2010, 6, 1}},
      {"dd/m/yyyy", "11/6/2010", true, {2010, 6, 11}},
      {"points", "11.06.2010", true, {2010, 6, 11}},
      {"hyphens", "11-06-2010", true, {2010, 6, 11}},
      {"any one non-digit, twice different", "11 06x2010", true, {2010, 6, 11}},
      {"year first", "2010-06-11", true, {2010, 6, 11}},
      {"year first, short month and day", "2010-6-1", true, {2010, 6, 1}},
      {"the last day of 1999", "31/12/1999", true, {1999, 12, 31}},
      {"the first day", "01/01/1900", true, {1900, 1, 1}},
      {"the last day", "31/12/2099", true, {2099, 12, 31}},
      {"a leap day", "29/02/2008", true, {2008, 2, 29}},
      {"a leap day of 2000", "29/02/2000", true, {2000, 2, 29}},
      {"a year of two digits", "11/06/10", true, {2010, 6, 11}},
      {"a two-digit year of 69 is 1969", "1/1/69", true, {1969, 1, 1}},
      {"a two-digit year of 68 is 2068", "31/12/68", true, {2068, 12, 31}},
      {"a two-digit leap day of 2000", "29/02/00", true, {2000, 2, 29}},
      {"29 February of a two-digit year that is no leap year",
       "29/02/01",
       false,
       {}},
      {"a year of one digit", "11/06/1", false, {}},
      {"a year of three digits", "11/06/201", false, {}},
      {"a year of five digits", "11/06/20100", false, {}},
      {"a day of three digits", "011/06/2010", false, {}},
      {"a month of three digits", "11/006/2010", false, {}},
      {"year first, month of three digits", "2010-006-11", false, {}},
      // Read day first, as any two-digit year is.
      {"two digits each", "10-06-11", true, {2011, 6, 10}},
      {"29 February 1900", "29/02/1900", false, {}},
      {"29 February 2010", "29/02/2010", false, {}},
      {"31 June", "31/06/2010", false, {}},
      {"month 13", "11/13/2010", false, {}},
      {"month 0", "11/00/2010", false, {}},
      {"day 0", "00/06/2010", false, {}},
      {"year 1899", "31/12/1899", false, {}},
      {"year 2100", "11/06/2100", false, {}},
      {"two separators together", "11//06/2010", false, {}},
      {"no separator", "11062010", false, {}},
      {"a separator first", "/11/06/2010", false, {}},
      {"something after the year", "11/06/2010 00:00", false, {}},
      {"a separator last", "11/06/2010/", false, {}},
      {"a space first", " 1/06/2010", false, {}},
      {"a sign", "-1/06/2010", false, {}},
      {"two pieces", "11/06", false, {}},
      {"four pieces", "11/06/2010/1", false, {}},
      {"a word", "Date", false, {}},
      {"empty", "", false, {}},
      // Ten bytes, as the usual date, that are none or another.
      {"high bytes as separators",
       "11\xB0"
       "06\xB0"
       "2010",
       true,
       {2010, 6, 11}},
      {"a colon, just past the digits", "11/0:/2010", false, {}},
      {"a slash, just before them", "11/06/2/10", false, {}},
      {"a digit for a separator", "11/0612010", false, {}},
      {"a high byte for a digit",
       "11/06/20\xB1"
       "0",
       false,
       {}},
  };
  expect_dates(date_from_history_field, std::begin(cases), std::end(cases));
  // The same rows again, so the two readers must agree on each of them.
  expect_dates(history_date_read_ahead, std::begin(cases), std::end(cases));
}

TEST(IsCalendarDate, EveryMonthsLastDay) {
  // Indexed by month - 1. February has 28 because the tests use 2010, which is no leap year.
  const int last_days[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  for (int month = 1; month <= 12; ++month) {
    SCOPED_TRACE(month);
    EXPECT_TRUE(is_calendar_date({2010, month, last_days[month - 1]}));
    EXPECT_FALSE(is_calendar_date({2010, month, last_days[month - 1] + 1}));
  }
  // The fields are signed, so testing upper bounds alone would let these through.
  EXPECT_FALSE(is_calendar_date({2010, 6, -1}));
  EXPECT_FALSE(is_calendar_date({2010, -6, 1}));
}

// The hot loop's answer for a usual date, which makes no number when the
// day is 28 or less, against the calendar's, for every day and month of
// two digits in the years at the range's ends and at a leap year.
TEST(IsUsualCalendarDate, AgreesWithTheCalendarOnEveryDayOfTwoDigits) {
  // The words below are loaded as raw bytes, with the first character in the lowest byte, as on a
  // little-endian machine. Elsewhere the test is skipped.
  if constexpr (std::endian::native != std::endian::little) GTEST_SKIP();
  // 1899 and 2100 lie just outside the accepted range; 2000 and 2012 are leap years and 1900 is
  // not.
  for (const int year : {1899, 1900, 1901, 2000, 2011, 2012, 2099, 2100}) {
    for (int month = 0; month <= 19; ++month) {
      for (int day = 0; day <= 39; ++day) {
        // Ten characters and the terminating NUL.
        char text[11];
        std::snprintf(text, sizeof text, "%02d/%02d/%04d", day, month, year);
        SCOPED_TRACE(text);
        std::uint64_t head;
        std::uint64_t tail;
        // The two words overlap: for "11/06/2010", head holds "11/06/20" and tail holds
        // "/06/2010". memcpy is used because text + 2 need not be aligned for a 64-bit load.
        std::memcpy(&head, text, 8);
        std::memcpy(&tail, text + 2, 8);
        // An ASSERT, so the first mismatch ends the test instead of filling the log from 8 * 20 *
        // 40 = 6400 texts.
        ASSERT_EQ(is_usual_calendar_date(head, tail),
                  is_calendar_date({year, month, day}));
      }
    }
  }
}

}  // namespace
