#include "convert/quote_date.h"

#include <bit>
#include <cstddef>
#include <cstring>

#include "convert/simd.h"
#include "convert/usual_line.h"
#include "convert/value_rules.h"

namespace cotconv {

namespace {

using rules::is_digit;

// The number of the run of digits at `at` in `field`, of at most five
// digits: one more than a date piece holds, so that a longer run shows as
// too long.
std::size_t read_digits(std::string_view field, std::size_t at,
                        std::int32_t& value) {
  std::size_t count = 0;
  value = 0;
  for (; at + count < field.size() && count <= rules::kLongestDatePiece &&
         is_digit(field[at + count]);
       ++count)
    value = value * 10 + (field[at + count] - rules::kFirstDigit);
  return count;
}

}  // namespace

bool is_calendar_date(QuoteDate date) {
  return rules::is_calendar_day(date.year, date.month, date.day);
}

bool date_from_digits(std::string_view text, QuoteDate& date) {
  if (text.size() != rules::kFileDateDigits) return false;
  std::int32_t digits[rules::kFileDateDigits];
  for (std::size_t i = 0; i < rules::kFileDateDigits; ++i) {
    if (!is_digit(text[i])) return false;
    digits[i] = text[i] - rules::kFirstDigit;
  }
  const QuoteDate read{
      digits[0] * 1000 + digits[1] * 100 + digits[2] * 10 + digits[3],
      digits[4] * 10 + digits[5], digits[6] * 10 + digits[7]};
  if (!is_calendar_date(read)) return false;
  date = read;
  return true;
}

bool date_from_history_field(std::string_view field, QuoteDate& date) {
  // The common shape dd/mm/yyyy, nearly every line's, is read without the
  // walk below.
  if (field.size() == rules::kUsualHistoryDateSize &&
      !is_digit(field[rules::kUsualHistoryDateGaps[0]]) &&
      !is_digit(field[rules::kUsualHistoryDateGaps[1]]) &&
      std::endian::native == std::endian::little) {
    // Eight bytes from the start and eight from the third: a byte is a digit
    // when its high half is 3 and adding 6 to it leaves that so. A carry out
    // of a separator's byte can only fail a digit that would pass: the walk
    // then reads the field.
    std::uint64_t head;
    std::uint64_t tail;
    std::memcpy(&head, field.data(), 8);
    std::memcpy(&tail, field.data() + 2, 8);
    constexpr std::uint64_t kHeadDigits = 0xF0F000F0F000F0F0ULL;  // ddxmmxyy
    constexpr std::uint64_t kTailDigits = 0xF0F0000000000000ULL;  // ......yy
    constexpr std::uint64_t kThrees = 0x3030303030303030ULL;
    constexpr std::uint64_t kSixes = 0x0606060606060606ULL;
    const bool digits =
        (head & kHeadDigits) == (kThrees & kHeadDigits) &&
        ((head + kSixes) & kHeadDigits) == (kThrees & kHeadDigits) &&
        (tail & kTailDigits) == (kThrees & kTailDigits) &&
        ((tail + kSixes) & kTailDigits) == (kThrees & kTailDigits);
    if (digits) return usual_date_from_words(head, tail, date);
  }
  // Three runs of digits, one character apart, that end the field.
  std::int32_t values[3];
  std::size_t lengths[3];
  std::size_t at = 0;
  for (std::size_t i = 0; i < 3; ++i) {
    if (i > 0 && (at >= field.size() || is_digit(field[at++]))) return false;
    lengths[i] = read_digits(field, at, values[i]);
    at += lengths[i];
  }
  if (at != field.size()) return false;
  const auto short_piece = [](std::size_t length) {
    return length == 1 || length == 2;
  };
  if (short_piece(lengths[0]) && short_piece(lengths[1]) && lengths[2] == 4)
    date = QuoteDate{values[2], values[1], values[0]};
  else if (short_piece(lengths[0]) && short_piece(lengths[1]) &&
           lengths[2] == 2)
    // A spreadsheet's French short date, JJ/MM/AA: the century is the one
    // POSIX strptime's %y gives.
    date = QuoteDate{
        values[2] +
            (values[2] < rules::kFirstTwoDigitYearOf1900s ? 2000 : 1900),
        values[1], values[0]};
  else if (lengths[0] == 4 && short_piece(lengths[1]) &&
           short_piece(lengths[2]))
    date = QuoteDate{values[0], values[1], values[2]};
  else
    return false;
  return is_calendar_date(date);
}

template <typename K>
bool date_from_history_field_read_ahead(SlackText field, QuoteDate& date) {
  const std::string_view text = field.text;
  if (text.size() == rules::kUsualHistoryDateSize &&
      std::endian::native == std::endian::little) {
    check_read_ahead(field, kHistoryDateReadAhead - text.size());
    if (is_usual_history_date(K::digit_bits(text.data()))) {
      std::uint64_t head;
      std::uint64_t tail;
      std::memcpy(&head, text.data(), 8);
      std::memcpy(&tail, text.data() + 2, 8);
      return usual_date_from_words(head, tail, date);
    }
  }
  return date_from_history_field(text, date);
}

template bool date_from_history_field_read_ahead<simd::Plain>(SlackText,
                                                              QuoteDate&);
#ifdef COTCONV_SSE2
template bool date_from_history_field_read_ahead<simd::Sse2>(SlackText,
                                                             QuoteDate&);
template bool date_from_history_field_read_ahead<simd::Avx2>(SlackText,
                                                             QuoteDate&);
#endif

}  // namespace cotconv
