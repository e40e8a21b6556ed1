#ifndef COTCONV_CONVERT_USUAL_LINE_H
#define COTCONV_CONVERT_USUAL_LINE_H

// The hot loop's second stage, for one line: judged from the masks of the
// first stage (block_classes.h), with no other look at its bytes than the
// code's letters, the name's line feeds, the date's digits and gaps, the
// line's end and the copy, and handed to the record (prn_record.h). It
// takes the usual line alone, which it can prove valid: one separator
// between fields, a code that is an ISIN of ASCII letters and digits or a
// short Sicovam number, a history date written dd/mm/yyyy, values of digits
// and the prices' one '.' or ','. Any other line goes to the field checks,
// which judge it and report it as they would have.
//
// The checks below are the usual forms of the field checks' rules, taken
// from value_rules.h; the field checks' own shortcuts use them too, so that
// the two never differ on a value both take.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <string_view>

#include "convert/block_classes.h"
#include "convert/conversion_options.h"
#include "convert/date_columns.h"
#include "convert/prn_record.h"
#include "convert/quote_date.h"
#include "convert/read_ahead.h"
#include "convert/simd.h"
#include "convert/value_rules.h"

namespace cotconv {

// The bits of a class from the chunk's byte `at` on, bit i for byte at + i:
// the eight mask bytes from the one that holds `at`'s bit, read as a word,
// less the bits of the bytes before `at`. The word's top bits are then
// zeros, not the bytes': kClassBits of them are the bytes' at least. For the
// separators of a text at byte 8 j + 3, bits drawn in the text's order:
//
//   text        ...FR0000120271;NOM;40.10...
//   word        ...............1...1......     64 bits from byte 8 j
//   >> 3        ............1...1.........000  from byte 8 j + 3; 61 bits
//                                              are the bytes', 3 are zeros
inline constexpr std::size_t kClassBits = 57;
// A window read from a byte below the chunk's size plus kClassBits lies
// within the slack.
static_assert(kClassSlack >= (kClassBits - 1 + 7) / 8 + 8);
inline std::uint64_t class_bits(const ClassMask& mask, std::size_t at) {
  return simd::load8(reinterpret_cast<const char*>(mask.data()) + at / 8) >>
         (at % 8);
}

// The bits of the values' classes from the chunk's byte `at` on, as
// class_bits gives them: read at once, they share one shift's count.
struct ClassWords {
  std::uint64_t separators;
  std::uint64_t digits;
  std::uint64_t points;
};
inline ClassWords class_words(const ChunkClasses& chunk, std::size_t at) {
  return {class_bits(chunk.separators, at), class_bits(chunk.digits, at),
          class_bits(chunk.points, at)};
}

// The position of the lowest bit set in `bits`, 64 when none is.
inline std::size_t lowest_bit(std::uint64_t bits) {
  return static_cast<unsigned>(std::countr_zero(bits));
}

// True for the masks of an ISIN of ASCII letters and digits, the common
// case, bit i for the code's byte i of its kIsinSize: two letters, then ten
// letters or digits.
constexpr bool is_usual_isin(unsigned letters, unsigned digits) {
  constexpr unsigned kCode = (1u << rules::kIsinSize) - 1;
  constexpr unsigned kLetters = (1u << rules::kIsinLetters) - 1;
  return ((letters | digits) & kCode) == kCode &&
         (letters & kLetters) == kLetters;
}

// The ticker of a Sicovam code of at most kShortSicovamDigits digits alone,
// the common case, too few to wrap: its number is its text without the
// leading zeros. Empty when it is all zeros: its number 0 names nothing.
constexpr std::string_view short_sicovam_ticker(std::string_view digits) {
  std::size_t zeros = 0;
  while (zeros < digits.size() && digits[zeros] == rules::kFirstDigit) ++zeros;
  return digits.substr(zeros);
}

// True when the digit mask of a history date's first bytes, bit i for byte
// i, is that of the usual shape dd/mm/yyyy: digits all but at the gaps.
constexpr bool is_usual_history_date(unsigned digits) {
  constexpr unsigned kWhole = (1u << rules::kUsualHistoryDateSize) - 1;
  constexpr unsigned kUsual = kWhole &
                              ~(1u << rules::kUsualHistoryDateGaps[0]) &
                              ~(1u << rules::kUsualHistoryDateGaps[1]);
  return (digits & kWhole) == kUsual;
}

// Each pair of digits of a word read from memory, as a number in its first
// byte: ten times the first and the second, no byte above 165.
constexpr std::uint64_t digit_pairs(std::uint64_t word) {
  const std::uint64_t values = word & 0x0F0F0F0F0F0F0F0FULL;
  return values * 10 + (values >> 8);
}

// The calendar's rule for the dates that the quick test below leaves, a day
// past the 28th nearly always: kept apart from its callers' loops, whose
// registers it would take.
[[gnu::noinline]] inline bool is_calendar_day_apart(QuoteDate date) {
  return rules::is_calendar_day(date.year, date.month, date.day);
}

// A date of the common shape dd/mm/yyyy whose digits are checked already:
// `head` holds its first eight bytes and `tail` the eight from its third, in
// memory order, on a little-endian machine: stores it in `date` and
// returns whether it is a calendar date. Hot: kept inline in its callers.
[[gnu::always_inline]] inline bool usual_date_from_words(std::uint64_t head,
                                                         std::uint64_t tail,
                                                         QuoteDate& date) {
  const std::uint64_t head_pairs = digit_pairs(head);
  const std::uint64_t tail_pairs = digit_pairs(tail);
  const auto day = static_cast<unsigned>(head_pairs & 0xFF);
  const auto month = static_cast<unsigned>((head_pairs >> 24) & 0xFF);
  const auto year = static_cast<unsigned>((head_pairs >> 48) & 0xFF) * 100 +
                    static_cast<unsigned>((tail_pairs >> 48) & 0xFF);
  date = QuoteDate{static_cast<std::int32_t>(year),
                   static_cast<std::int32_t>(month),
                   static_cast<std::int32_t>(day)};
  // Every month has its first 28 days.
  if ((year - unsigned{rules::kFirstYear} <=
       unsigned{rules::kLastYear - rules::kFirstYear}) &
      (month - 1 < 12) & (day - 1 < 28))
    return true;
  return is_calendar_day_apart(date);
}

// usual_date_from_words, for a caller that needs the answer alone: a day of
// 1 to 28, a month of 1 to 12 and a century of the years kFirstYear to
// kLastYear make a calendar date whatever the year's last two digits, so
// that these need no number; any other date is read whole.
[[gnu::always_inline]] inline bool is_usual_calendar_date(std::uint64_t head,
                                                          std::uint64_t tail) {
  static_assert(rules::kFirstYear % 100 == 0 && rules::kLastYear % 100 == 99);
  constexpr unsigned kFirstCentury = rules::kFirstYear / 100;
  constexpr unsigned kLastCentury = rules::kLastYear / 100;
  // dd/mm/yyyy: as in usual_date_from_words, the day's number in byte 0,
  // the month's in byte 3 and the century's in byte 6.
  const std::uint64_t pairs = digit_pairs(head);
  const auto day = static_cast<unsigned>(pairs & 0xFF);
  const auto month = static_cast<unsigned>((pairs >> 24) & 0xFF);
  const auto century = static_cast<unsigned>((pairs >> 48) & 0xFF);
  if ((day - 1 < 28) & (month - 1 < 12) &
      (century - kFirstCentury <= kLastCentury - kFirstCentury))
    return true;
  QuoteDate date;
  return usual_date_from_words(head, tail, date);
}

// The bits that start a run of at least `length` ones in `bits`, each
// found by doubling the run it has found so far: a run of 5 takes three
// shifts, not four.
//
//   bits          .11111..1111.111111
//   1 + 1         .1111...111..11111.   a run of 2
//   2 + 2         .11.....1....111...   of 4
//   4 + 1         .1...........11....   of 5
inline constexpr std::uint64_t runs_of_at_least(std::uint64_t bits,
                                                int length) {
  std::uint64_t found = bits;  // the starts of runs of `covered` ones
  int covered = 1;
  while (2 * covered <= length) {
    found &= found >> covered;
    covered *= 2;
  }
  if (covered < length) found &= found >> (length - covered);
  return found;
}

// The check of the four prices and the volume of a line at once, on the
// masks of their `size` bytes (below 64), bit i for byte i: `separators`
// holds the four prices' ends alone, the volume runs from the last of them,
// whose bit is `last_separator`, to `size`, and each field holds one byte at
// least. True when the prices pass is_valid_price and the volume
// is_valid_volume, with digits and the prices' one '.' or ',' alone in them;
// false for any other value, which the field checks then judge. Bit i
// stands for the values' byte i, drawn here left to right as the text runs,
// on a line whose third price has four decimals:
//
//   text          4.10;40,55;3.8005;4;12
//   separators    ....1.....1......1.1..
//   digits        1.11.11.11.1.1111.1.11
//   others        .1.....1....1.........   neither digits nor separators
//   runs          .111...111..11111.....   (separators - others) & ~separators
//   run_too_long  ............1.........   runs & runs >> 1 ... & runs >> 4
//   alone         ..................1...   a byte between two separators
//   fitting       .1.....1....1.........   points & runs & ~alone
//
// others & ~fitting is 0, and others lies below the volume; run_too_long is
// not 0: 3.8005 has four decimals, and the line takes the field checks.
inline bool values_pass_on_masks(std::uint64_t separators, std::uint64_t digits,
                                 std::uint64_t points, std::size_t size,
                                 std::uint64_t last_separator) {
  const std::uint64_t inside = (std::uint64_t{1} << size) - 1;
  // The bytes that are neither digits nor separators: each must be a
  // price's one '.' or ',', followed within kMaxPriceDecimals + 1 bytes by
  // the price's end (so at most kMaxPriceDecimals digits after it), and not
  // alone between two separators (so the price holds a digit). The volume
  // holds digits only: no ','.
  const std::uint64_t others = inside & ~digits & ~separators;
  // Each price's such bytes taken from the bit of its end, which is above
  // them all, borrow from no other price: a price with one keeps a run of
  // ones from it up to its end, the end's bit cleared; one with two or more
  // keeps the lowest of them alone. A run of kMaxPriceDecimals + 2 is a
  // point followed by one digit too many.
  const std::uint64_t runs = (separators - others) & ~separators;
  const std::uint64_t run_too_long =
      runs_of_at_least(runs, rules::kMaxPriceDecimals + 2);
  const std::uint64_t alone = ((separators << 1) | 1) & (separators >> 1);
  // Each such byte must be a point, the lowest of its price's, and not
  // alone: the tests made as one.
  const std::uint64_t fitting = points & runs & ~alone;
  return ((others & ~fitting) | run_too_long) == 0 && others < last_separator;
}

// What stays the same for every line of a file, for both stages and the
// field checks.
struct FileContext {
  // A copy: read through a reference, each line would load it anew.
  ConversionOptions options;
  DateColumns daily_columns;    // the daily layout's date, copied as well
  RecordTicker history_ticker;  // the history layout's ticker
  RecordHead history_head;      // and its records' head
  std::size_t history_room;     // and usual_record_room()
};

// True when the values of a line, its `size` bytes (at most kClassBits)
// from the first price on, are five fields one separator apart that end
// with a digit and pass their checks, from the masks of the bytes, bit i for
// byte i: `separators` holds those of the values alone. Four separators:
// three cleared from the bottom, each by s & (s - 1), leave the last alone,
// one bit; none is first or follows another when s & (s << 1 | 1) is 0:
//
//   values        40.10;40,55;39.80;40.20;1234567
//   separators    .....1.....1.....1.....1.......
//   one cleared   ...........1.....1.....1.......
//   two cleared   .................1.....1.......
//   three         .......................1.......   one bit: the last
//   s & (s<<1|1)  ...............................   none first nor doubled
inline bool usual_values(std::uint64_t separators, std::uint64_t digits,
                         std::uint64_t points, std::size_t size) {
  std::uint64_t last = separators & (separators - 1);
  last &= last - 1;
  last &= last - 1;
  return last != 0 && (last & (last - 1)) == 0 &&
         (separators & ((separators << 1) | 1)) == 0 &&
         ((digits >> (size - 1)) & 1) != 0 &&
         values_pass_on_masks(separators, digits, points, size, last);
}

// True when the `size` bytes of a name, 1 to 63 of them at `name`,
// hold a line feed: the line would end within the name, and the fields
// found past it be the next line's. A name is the one field that no class
// bounds, and the line feeds are looked for in its bytes alone, sixteen at
// a time, rather than classified for every byte of the chunk: most names
// take one block. Reads up to 15 bytes past the name, which lies in the
// chunk, within the reader's read-ahead.
static_assert(simd::kBlock - 1 <= kReadAhead);
template <typename K>
inline bool name_holds_line_feed(const char* name, std::size_t size) {
  std::uint64_t feeds = K::line_feed_bits(name);
  for (std::size_t piece = simd::kBlock; piece < size; piece += simd::kBlock)
    feeds |= std::uint64_t{K::line_feed_bits(name + piece)} << piece;
  if (feeds == 0) [[likely]]
    return false;
  return lowest_bit(feeds) < size;
}

// Writes the record of the line at the chunk's byte `at`, its bytes at
// `line`, through `cursor`, and returns its line feed's place in the chunk,
// when it is a usual line; 0, with nothing written, otherwise: a usual
// line's values are shorter than kClassBits, so that its end lies within
// the window of their masks. The masks run past the line's end: what they
// show there counts for nothing, since every field found must end before
// the line does.
// `K`: the blocks that read the code's letters and the name's line feeds,
// and copy the values. `kFeedsFirst`: a daily line's end is read first,
// from the chunk's line feeds (K::kLineFeedsFirst). Hot: kept inline.
template <typename K, bool kHistory, bool kFeedsFirst>
[[gnu::always_inline]] inline std::size_t convert_usual_line(
    const ChunkClasses& chunk, std::size_t at, const char* line,
    const char* readable_end, const FileContext& file, RecordCursor& cursor) {
  // Read first, the line's size up to its line feed, in the two windows of
  // its first 114 bytes: the next line's start then waits on no check of
  // this one, which the processor may still be making.
  std::size_t line_size = 0;
  if constexpr (kFeedsFirst) {
    const std::uint64_t near = class_bits(chunk.line_feeds, at);
    const std::uint64_t far = class_bits(chunk.line_feeds, at + kClassBits);
    line_size = near != 0 ? lowest_bit(near) : kClassBits + lowest_bit(far);
  }
  const std::uint64_t separators = class_bits(chunk.separators, at);
  const std::uint64_t digits = class_bits(chunk.digits, at);
  std::string_view code;
  std::size_t values_at;
  if constexpr (kHistory) {
    // The first separator ends a date of the usual size, whose gaps may be
    // any non-digit but a line feed, which would end the line there.
    constexpr std::uint64_t kDateEnd = std::uint64_t{1}
                                       << rules::kUsualHistoryDateSize;
    if ((separators & (2 * kDateEnd - 1)) != kDateEnd ||
        !is_usual_history_date(static_cast<unsigned>(digits)) ||
        line[rules::kUsualHistoryDateGaps[0]] == '\n' ||
        line[rules::kUsualHistoryDateGaps[1]] == '\n' ||
        std::endian::native != std::endian::little)
      return 0;
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, line, 8);
    std::memcpy(&tail, line + 2, 8);
    if (!is_usual_calendar_date(head, tail)) return 0;
    values_at = rules::kUsualHistoryDateSize + 1;
  } else {
    // With no separator, 63: a size no code has.
    const std::size_t first_size =
        lowest_bit(separators | std::uint64_t{1} << 63);
    code = std::string_view(line, first_size);
    values_at = first_size + 1;
    if (first_size == rules::kIsinSize) {
      if (!is_usual_isin(K::ascii_letter_bits(line),
                         static_cast<unsigned>(digits)))
        return 0;
    } else {
      if (first_size - 1 >= rules::kShortSicovamDigits) return 0;
      const std::uint64_t all = (std::uint64_t{1} << first_size) - 1;
      if ((digits & all) != all) return 0;
      code = short_sicovam_ticker(code);
      if (code.empty()) return 0;
    }
    // The name, which no record holds, runs to the next separator, found
    // among the same bits when the code and the name are short, within the
    // chunk: a bit set in the window is a byte's, wherever it lies.
    const std::uint64_t name_end = separators & (separators - 1);
    const std::size_t name_stop = lowest_bit(name_end);
    if (name_end == 0 || name_stop == values_at || at + name_stop >= chunk.size)
      return 0;
    // With the line's end read first, a line feed in the name ends the line
    // before the values start, which the values' bounds below refuse.
    if (!kFeedsFirst &&
        name_holds_line_feed<K>(line + values_at, name_stop - values_at))
      return 0;
    values_at = name_stop + 1;
  }
  const std::size_t values_start = at + values_at;
  const ClassWords values = class_words(chunk, values_start);
  std::size_t values_size;
  if constexpr (kFeedsFirst) {
    // A line feed found, and values short enough for their masks, the CR
    // before it left out. A values_at past line_size, of a name that runs
    // past the line's end, wraps to a size too large.
    if (line_size - values_at > kClassBits + 1) return 0;
    const std::size_t text_size = line_size - (line[line_size - 1] == '\r');
    if (values_at >= text_size || text_size - values_at > kClassBits) return 0;
    values_size = text_size - values_at;
  } else {
    // The line ends where its values' bytes do, at a line end that lies in
    // the chunk. The byte there is readable wherever it lies: no class
    // holds past the last block of 64, which the first stage has read.
    values_size =
        lowest_bit(~(values.separators | values.digits | values.points));
    if (values_size >= kClassBits) return 0;
    line_size =
        values_at + values_size + (line[values_at + values_size] == '\r');
    if (at + line_size >= chunk.size || line[line_size] != '\n') return 0;
  }
  const std::uint64_t value_separators =
      values.separators & ((std::uint64_t{1} << values_size) - 1);
  if (!usual_values(value_separators, values.digits, values.points,
                    values_size))
    return 0;
  if constexpr (kHistory) {
    if (!make_room(cursor, file.history_room)) return 0;
    cursor.at = put_usual_history_record<K>(
        cursor.at, file.history_head, file.history_ticker, line,
        file.options.with_period, line + values_at, values_size,
        value_separators);
  } else {
    if (!make_room(cursor, usual_record_room(code.size()))) return 0;
    cursor.at = put_usual_daily_record<K>(
        cursor.at, {code, readable_end}, file.options.x_prefix,
        file.daily_columns, line + values_at, values_size, value_separators);
  }
  return at + line_size;
}

}  // namespace cotconv

#endif
