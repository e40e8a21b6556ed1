#include "convert/quote_file.h"

#include <algorithm>
#include <array>
#include <bit>
#include <charconv>
#include <cstring>
#include <string>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "convert/code_check.h"
#include "convert/leading_number.h"
#include "convert/price_check.h"

namespace {

constexpr char kCtrlZ = 0x1A;
constexpr std::string_view kByteOrderMark = "\xEF\xBB\xBF";

constexpr std::string_view kHeaderWithPeriod =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
constexpr std::string_view kHeaderWithoutPeriod =
    "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
    "\r\n";

constexpr std::string_view kHint =
    "  lancez 'COTCONV ?' pour obtenir de l'aide.\n";
constexpr std::string_view kMissingRga =
    "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n";
constexpr std::string_view kBadFormat = "la ligne n'est pas au bon format.\n";
constexpr std::string_view kBadCode = "code sicovam ou ISIN invalide\n";
constexpr std::array<std::string_view, 4> kBadPrice = {
    "cours d'ouverture invalide\n",
    "'plus haut' invalide\n",
    "'plus bas' invalide\n",
    "cours de cloture invalide\n",
};

constexpr std::size_t kDailyFields = 7;
constexpr std::size_t kHistoryFields = 6;

// Sixty-four bytes are copied at once for a record's prices and volume.
constexpr std::size_t kValuesCopy = 64;

// The bytes read fill the buffer but for its last kReadAhead, which stay
// readable after any piece for the field split, the price check and the
// copies of the ticker and the values.
constexpr std::size_t kReadAhead =
    std::max({kFieldReadAhead, kPriceReadAhead, kTickerReadAhead, kValuesCopy});

std::size_t capacity(const LineReader& reader) {
  return reader.buffer.size() - kReadAhead;
}

// Reads the start of the input, at least three bytes of it unless it is
// shorter, and drops a UTF-8 byte-order mark found there: spreadsheets save
// one, and it would otherwise stick to the first code.
std::ptrdiff_t read_first_block(LineReader& reader, char* data) {
  reader.at_start = false;
  std::size_t total = 0;
  bool ended = false;
  while (total < kByteOrderMark.size() && !ended) {
    const std::ptrdiff_t count = reader.source.read(
        reader.source.context, data + total, capacity(reader) - total);
    if (count < 0) return count;
    ended = count == 0;
    total += static_cast<std::size_t>(count);
  }
  if (std::string_view(data, total).starts_with(kByteOrderMark)) {
    total -= kByteOrderMark.size();
    std::memmove(data, data + kByteOrderMark.size(), total);
    // A count of 0 would read as the end of the input.
    if (total == 0 && !ended)
      return reader.source.read(reader.source.context, data, capacity(reader));
  }
  return static_cast<std::ptrdiff_t>(total);
}

// The first NUL byte of the buffer's [from, end), or kNoNul.
std::size_t find_nul(const LineReader& reader, std::size_t from) {
  const char* data = reader.buffer.data();
  const void* nul = std::memchr(data + from, '\0', reader.end - from);
  return nul == nullptr
             ? kNoNul
             : static_cast<std::size_t>(static_cast<const char*>(nul) - data);
}

// Moves the bytes not yet handed out to the front and reads one more block.
void fill(LineReader& reader) {
  char* data = reader.buffer.data();
  std::memmove(data, data + reader.begin, reader.end - reader.begin);
  reader.end -= reader.begin;
  if (reader.first_nul != kNoNul) reader.first_nul -= reader.begin;
  reader.begin = 0;
  const std::ptrdiff_t count =
      reader.at_start
          ? read_first_block(reader, data)
          : reader.source.read(reader.source.context, data + reader.end,
                               capacity(reader) - reader.end);
  if (count <= 0) {
    reader.failed = count < 0;
    reader.at_end = true;
    return;
  }
  const std::size_t block_start = reader.end;
  reader.end += static_cast<std::size_t>(count);
  if (const void* ctrl_z =
          std::memchr(data + block_start, kCtrlZ, reader.end - block_start)) {
    reader.end =
        static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - data);
    reader.at_end = true;
  }
  if (reader.first_nul == kNoNul)
    reader.first_nul = find_nul(reader, block_start);
}

// Room for `size` more bytes at the end of the gathered output.
char* reserve(OutputBuffer& out, std::size_t size) {
  if (out.data.size() - out.used < size) {
    flush(out);
    if (out.data.size() < size) out.data.resize(size);
  }
  return out.data.data() + out.used;
}

void commit(OutputBuffer& out, char* end) {
  out.used = static_cast<std::size_t>(end - out.data.data());
}

// Short texts, nearly all of them, are copied as two overlapping words
// rather than by a call.
char* put(char* at, std::string_view text) {
  const char* const from = text.data();
  const std::size_t size = text.size();
  if (size >= 8 && size <= 16) {
    std::memcpy(at, from, 8);
    std::memcpy(at + size - 8, from + size - 8, 8);
  } else if (size >= 4 && size < 8) {
    std::memcpy(at, from, 4);
    std::memcpy(at + size - 4, from + size - 4, 4);
  } else {
    std::memcpy(at, from, size);
  }
  return at + size;
}

// A number written at least two characters wide, as "%02ld" would.
char* put_two_digits_at_least(char* at, std::int64_t value) {
  if (value >= 0 && value <= 99) {  // nearly every date piece
    *at++ = static_cast<char>('0' + value / 10);
    *at++ = static_cast<char>('0' + value % 10);
    return at;
  }
  return std::to_chars(at, at + 24, value).ptr;
}

void report_line(OutputBuffer& diagnostics, std::int64_t line_index,
                 std::string_view reason, bool with_hint) {
  char* at = reserve(diagnostics, 48 + reason.size() + kHint.size());
  at = put(at, "->Ligne ");
  at = std::to_chars(at, at + 24, line_index).ptr;
  at = put(at, " ignoree : ");
  at = put(at, reason);
  if (with_hint) at = put(at, kHint);
  commit(diagnostics, at);
}

// The line's text: up to a NUL byte, without its line end.
std::string_view line_text(std::string_view piece, bool has_nul) {
  if (has_nul) piece = piece.substr(0, piece.find('\0'));
  trim_line_end(piece);
  return piece;
}

QuoteDate date_from_history_field(std::string_view field) {
  return QuoteDate{leading_number(text_piece(field, 6)),
                   leading_number(text_piece(field, 3, 2)),
                   leading_number(text_piece(field, 0, 2))};
}

std::int64_t reduced_year(std::int32_t year) {
  return year >= 2000 ? std::int64_t{year} - 2000 : std::int64_t{year} - 1900;
}

// The record's columns between the ticker and the prices, as in
// "D,100611,0,": made once per file in the daily layout.
struct DateColumns {
  std::array<char, 64> text;
  std::size_t size;
  std::string_view view() const { return {text.data(), size}; }
};

// The columns around the DTYYMMDD field's text.
DateColumns framed_date_columns(std::string_view date_field, bool with_period) {
  DateColumns columns;
  char* at = columns.text.data();
  if (with_period) at = put(at, "D,");
  at = put(at, date_field);
  at = put(at, ",0,");
  columns.size = static_cast<std::size_t>(at - columns.text.data());
  return columns;
}

DateColumns date_columns(QuoteDate date, bool with_period) {
  char field[48];
  char* at = put_two_digits_at_least(field, reduced_year(date.year));
  at = put_two_digits_at_least(at, date.month);
  at = put_two_digits_at_least(at, date.day);
  return framed_date_columns(
      std::string_view(field, static_cast<std::size_t>(at - field)),
      with_period);
}

bool is_digit(char c) { return c >= '0' && c <= '9'; }

// Writes the columns of a history line's date. The usual text, dd/mm/yyyy
// with a year from 1900 to 2099, gives them by copying its digits, as
// reading and writing the numbers would; straight into the output, since
// bytes just stored elsewhere would be slow to load back.
char* put_history_date_columns(char* at, std::string_view field,
                               bool with_period) {
  const bool usual = field.size() == 10 && is_digit(field[0]) &&
                     is_digit(field[1]) && is_digit(field[3]) &&
                     is_digit(field[4]) && is_digit(field[8]) &&
                     is_digit(field[9]) &&
                     ((field[6] == '1' && field[7] == '9') ||
                      (field[6] == '2' && field[7] == '0'));
  if (!usual)
    return put(
        at, date_columns(date_from_history_field(field), with_period).view());
  if (with_period) at = put(at, "D,");
  at[0] = field[8];
  at[1] = field[9];
  at[2] = field[3];
  at[3] = field[4];
  at[4] = field[0];
  at[5] = field[1];
  return put(at + 6, ",0,");
}

// The most a record's date columns take.
constexpr std::size_t kMaxDateColumns = sizeof(DateColumns::text);

// Copies kValuesCopy bytes in four moves: left to itself, the compiler
// makes a string instruction of it, slow to start.
void copy_values_block(char* to, const char* from) {
#if defined(__SSE2__)
  for (std::size_t i = 0; i < kValuesCopy; i += 16)
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(to + i),
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(from + i)));
#else
  std::memcpy(to, from, kValuesCopy);
#endif
}

// The prices and the volume of a line, as one record's last columns.
struct RecordValues {
  std::span<const std::string_view, 4> prices;  // open, high, low, close
  std::string_view volume;
  std::size_t size() const {
    return static_cast<std::size_t>(volume.data() + volume.size() -
                                    prices[0].data());
  }
};

// Reserves room for a record whose date columns come next, and writes its
// ticker, which kTickerReadAhead readable bytes follow.
char* start_record(OutputBuffer& out, bool x_prefix, std::string_view ticker,
                   const RecordValues& values) {
  char* at = reserve(out, ticker.size() + kTickerReadAhead + kMaxDateColumns +
                              std::max(values.size(), kValuesCopy) + 8);
  if (x_prefix) *at++ = 'X';
  // Codes and numbers alternate from line to line: copying them alike keeps
  // the branch on their length out.
  if (ticker.size() <= kTickerReadAhead) {
    std::memcpy(at, ticker.data(), kTickerReadAhead);
    at += ticker.size();
  } else {
    at = put(at, ticker);
  }
  *at++ = ',';
  return at;
}

// Writes the record's prices, volume and end. The values lie in the reader's
// buffer, which keeps kValuesCopy bytes readable from their start.
char* put_values(char* at, const RecordValues& values) {
  const char* const first = values.prices[0].data();
  const std::size_t size = values.size();
  // The prices and the volume are usually one separator apart in the line:
  // copied in one piece, each separator then becomes a comma.
  std::size_t fields_size = values.volume.size() + values.prices.size();
  for (std::string_view price : values.prices) fields_size += price.size();
  if (fields_size == size) {
    if (size <= kValuesCopy)
      copy_values_block(at, first);
    else
      std::memcpy(at, first, size);
    for (std::string_view price : values.prices)
      at[price.data() + price.size() - first] = ',';
    at += size;
  } else {
    for (std::string_view price : values.prices) {
      at = put(at, price);
      *at++ = ',';
    }
    at = put(at, values.volume);
  }
  return put(at, ",0\r\n");
}

// True when the prices pass their checks; otherwise reports the first that
// fails. The prices lie in the reader's buffer.
bool prices_pass(std::span<const std::string_view, 4> prices,
                 std::int64_t line_index, OutputBuffer& diagnostics) {
  for (std::size_t i = 0; i < prices.size(); ++i) {
    if (!is_valid_price_read_ahead(prices[i])) {
      report_line(diagnostics, line_index, kBadPrice[i], false);
      return false;
    }
  }
  return true;
}

// Room for the fields of a data line, and one more to tell a longer line.
using LineFields = std::array<std::string_view, kDailyFields + 1>;

// Converts one data line, a piece's text held in the reader's buffer;
// rejected lines only cost their message.
void convert_data_line(std::string_view line, std::int64_t line_index,
                       const RunOptions& options,
                       const DateColumns& file_columns,
                       std::string_view history_ticker, LineFields& fields,
                       OutputBuffer& out, OutputBuffer& diagnostics) {
  const std::size_t wanted =
      options.history_layout ? kHistoryFields : kDailyFields;
  if (static_cast<std::size_t>(split_fields_read_ahead(line, fields)) !=
      wanted) {
    report_line(diagnostics, line_index, kBadFormat, true);
    return;
  }
  // The history layout's first field is the date; the daily layout's is the
  // code, then comes the name.
  const std::size_t first_price = options.history_layout ? 1 : 2;
  std::string_view ticker = history_ticker;
  TickerDigits digits;
  if (!options.history_layout) {
    const auto daily_ticker = ticker_from_code(fields[0], digits);
    if (!daily_ticker) {
      report_line(diagnostics, line_index, kBadCode, false);
      return;
    }
    ticker = *daily_ticker;
  }
  const RecordValues values{
      std::span<const std::string_view, 4>(fields.data() + first_price, 4),
      fields[first_price + 4]};
  if (!prices_pass(values.prices, line_index, diagnostics)) return;
  char* at = start_record(out, options.x_prefix, ticker, values);
  at = options.history_layout
           ? put_history_date_columns(at, fields[0], options.with_period)
           : put(at, file_columns.view());
  commit(out, put_values(at, values));
}

bool is_separator(char c) { return c == '\t' || c == ';'; }

constexpr std::uint64_t kAllBits = ~std::uint64_t{0};

// Bit i is set when at[i] is a tab or ';' or lies past the first `left`
// bytes. Reads 64 bytes: the caller keeps them readable.
std::uint64_t separator_bits(const char* at, std::size_t left) {
  std::uint64_t bits = 0;
#if defined(__SSE2__)
  const __m128i tabs = _mm_set1_epi8('\t');
  const __m128i semicolons = _mm_set1_epi8(';');
  for (int i = 0; i < 4; ++i) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + 16 * i));
    const __m128i found = _mm_or_si128(_mm_cmpeq_epi8(bytes, tabs),
                                       _mm_cmpeq_epi8(bytes, semicolons));
    bits |= std::uint64_t{static_cast<std::uint16_t>(_mm_movemask_epi8(found))}
            << (16 * i);
  }
#else
  for (std::size_t i = 0; i < std::min<std::size_t>(left, 64); ++i)
    bits |= std::uint64_t{is_separator(at[i])} << i;
#endif
  if (left < 64) bits |= kAllBits << left;
  return bits;
}

// The first line feed of the `size` bytes at `at`, or null. Sixteen bytes
// at a time, which may read up to 15 bytes past them: the reader keeps them
// readable.
const char* find_line_feed(const char* at, std::size_t size) {
#if defined(__SSE2__)
  const __m128i line_feeds = _mm_set1_epi8('\n');
  for (std::size_t offset = 0; offset < size; offset += 16) {
    const __m128i bytes =
        _mm_loadu_si128(reinterpret_cast<const __m128i*>(at + offset));
    const auto found = static_cast<unsigned>(
        _mm_movemask_epi8(_mm_cmpeq_epi8(bytes, line_feeds)));
    if (found != 0) {
      const std::size_t position =
          offset + static_cast<std::size_t>(std::countr_zero(found));
      return position < size ? at + position : nullptr;
    }
  }
  return nullptr;
#else
  return static_cast<const char*>(std::memchr(at, '\n', size));
#endif
}

// The bytes stay as read: a CR LF pair counts as one character, the line
// feed, towards the piece's length, and its CR is left for the trim. False
// when the buffered bytes do not make a piece yet.
bool take_buffered_piece(LineReader& reader, std::string_view& piece) {
  const char* start = reader.buffer.data() + reader.begin;
  const std::size_t available = reader.end - reader.begin;
  // One byte more than a piece holds: the CR of a CR LF that ends it.
  const std::size_t window = std::min(available, kMaxPieceLength + 1);
  std::size_t length = 0;
  if (const char* lf = find_line_feed(start, window)) {
    length = static_cast<std::size_t>(lf - start);
    const bool crlf = length > 0 && start[length - 1] == '\r';
    length = length - (crlf ? 1 : 0) < kMaxPieceLength ? length + 1
                                                       : kMaxPieceLength;
  } else if (available > kMaxPieceLength) {
    length = kMaxPieceLength;
  } else if (reader.at_end) {
    length = reader.failed ? 0 : available;
  }
  if (length == 0) return false;
  piece = std::string_view(start, length);
  reader.begin += length;
  reader.piece_has_nul = reader.first_nul < reader.begin;
  if (reader.piece_has_nul) reader.first_nul = find_nul(reader, reader.begin);
  return true;
}

// The next piece, taken in the conversion's loop itself while the buffer
// holds one.
bool next_piece(LineReader& reader, std::string_view& piece) {
  return take_buffered_piece(reader, piece) || read_piece(reader, piece);
}

}  // namespace

LineReader make_line_reader(std::size_t block_size) {
  LineReader reader{};
  // Room for a whole piece left over, and a new block.
  reader.buffer.resize(std::max(block_size, 4 * kMaxPieceLength) + kReadAhead);
  return reader;
}

void start_reading(LineReader& reader, ByteSource source) {
  reader.source = source;
  reader.begin = reader.end = 0;
  reader.at_end = reader.failed = false;
  reader.at_start = true;
  reader.first_nul = kNoNul;
  reader.piece_has_nul = false;
}

bool read_piece(LineReader& reader, std::string_view& piece) {
  for (;;) {
    if (take_buffered_piece(reader, piece)) return true;
    if (reader.at_end) return false;
    fill(reader);
  }
}

OutputBuffer make_output_buffer(std::size_t capacity) {
  OutputBuffer out{};
  out.data.resize(capacity);
  return out;
}

void start_output(OutputBuffer& out, ByteSink sink) {
  out.sink = sink;
  out.used = 0;
  out.failed = false;
}

void append(OutputBuffer& out, std::string_view text) {
  commit(out, put(reserve(out, text.size()), text));
}

bool flush(OutputBuffer& out) {
  if (out.used > 0 && !out.failed &&
      !out.sink.write(out.sink.context, out.data.data(), out.used))
    out.failed = true;
  out.used = 0;
  return !out.failed;
}

void trim_line_end(std::string_view& line) {
  constexpr std::uint64_t kTrimmed =
      std::uint64_t{1} << '\r' | std::uint64_t{1} << '\n' |
      std::uint64_t{1} << ' ' | std::uint64_t{1} << '\t' |
      std::uint64_t{1} << ';';
  const char* const begin = line.data();
  const char* end = begin + line.size();
  while (end != begin) {
    const auto c = static_cast<unsigned char>(end[-1]);
    if (c >= 64 || ((kTrimmed >> c) & 1) == 0) break;
    --end;
  }
  line = std::string_view(begin, static_cast<std::size_t>(end - begin));
}

int split_fields(std::string_view line, std::span<std::string_view> fields) {
  int count = 0;
  const char* at = line.data();
  const char* const end = at + line.size();
  for (;;) {
    while (at != end && is_separator(*at)) ++at;
    if (at == end) return count;
    const char* const start = at;
    while (at != end && !is_separator(*at)) ++at;
    if (static_cast<std::size_t>(count) < fields.size())
      fields[static_cast<std::size_t>(count)] =
          std::string_view(start, static_cast<std::size_t>(at - start));
    ++count;
  }
}

// Sixty-four bytes at a time: a field starts at a byte that is no separator
// after one that is, and ends at a separator after a byte that is none.
int split_fields_read_ahead(std::string_view line,
                            std::span<std::string_view> fields) {
  int count = 0;
  if (line.size() <= 64) {
    // Most lines: one block, where the starts and the ends pair up in order.
    const std::uint64_t separators = separator_bits(line.data(), line.size());
    const std::uint64_t after_separator = (separators << 1) | 1;
    std::uint64_t starts = ~separators & after_separator;
    std::uint64_t ends = separators & ~after_separator;
    for (; starts != 0; starts &= starts - 1, ends &= ends - 1) {
      const auto start = static_cast<std::size_t>(std::countr_zero(starts));
      // A field that runs to the 64th byte ends past the mask.
      const std::size_t stop =
          ends == 0 ? 64 : static_cast<std::size_t>(std::countr_zero(ends));
      if (static_cast<std::size_t>(count) < fields.size())
        fields[static_cast<std::size_t>(count)] =
            std::string_view(line.data() + start, stop - start);
      ++count;
    }
    return count;
  }
  // Longer lines: a field may go on from one block into the next.
  bool in_field = false;
  std::size_t start = 0;
  for (std::size_t base = 0; base < line.size(); base += 64) {
    const std::uint64_t separators =
        separator_bits(line.data() + base, line.size() - base);
    // Bit i: the byte before base + i is a separator.
    const std::uint64_t after_separator =
        (separators << 1) | std::uint64_t{!in_field};
    std::uint64_t starts = ~separators & after_separator;
    std::uint64_t ends = separators & ~after_separator;
    for (;;) {
      if (!in_field) {
        if (starts == 0) break;
        start = base + static_cast<std::size_t>(std::countr_zero(starts));
        starts &= starts - 1;
        in_field = true;
      } else {
        if (ends == 0) break;
        const std::size_t stop =
            base + static_cast<std::size_t>(std::countr_zero(ends));
        ends &= ends - 1;
        if (static_cast<std::size_t>(count) < fields.size())
          fields[static_cast<std::size_t>(count)] =
              std::string_view(line.data() + start, stop - start);
        ++count;
        in_field = false;
      }
    }
  }
  if (in_field) {
    if (static_cast<std::size_t>(count) < fields.size())
      fields[static_cast<std::size_t>(count)] =
          std::string_view(line.data() + start, line.size() - start);
    ++count;
  }
  return count;
}

int count_fields(std::string_view line) { return split_fields(line, {}); }

FileOutcome convert_quote_file(LineReader& in_file, OutputBuffer& out_file,
                               OutputBuffer& diagnostics,
                               const RunOptions& options, QuoteDate date) {
  append(out_file,
         options.with_period ? kHeaderWithPeriod : kHeaderWithoutPeriod);
  std::int64_t line_index = 0;
  // The ticker is followed by kTickerReadAhead readable bytes, as in a line.
  std::string history_ticker_bytes;
  std::string_view history_ticker;
  std::string_view piece;
  if (options.history_layout) {
    const std::string_view first = read_piece(in_file, piece)
                                       ? line_text(piece, in_file.piece_has_nul)
                                       : std::string_view();
    const std::size_t rga = first.find("RGA=");
    if (rga == std::string_view::npos) {
      if (in_file.failed) return FileOutcome::ReadFailed;
      append(diagnostics, kMissingRga);
      append(diagnostics, kHint);
      return flush(out_file) ? FileOutcome::StopRun : FileOutcome::WriteFailed;
    }
    history_ticker_bytes = first.substr(rga + 4);
    history_ticker_bytes.append(kTickerReadAhead, ' ');
    history_ticker = std::string_view(history_ticker_bytes)
                         .substr(0, first.size() - rga - 4);
    line_index = 1;
  }
  const DateColumns file_columns = date_columns(date, options.with_period);
  // Made once: clearing it for every line shows.
  LineFields fields;
  while (next_piece(in_file, piece)) {
    convert_data_line(line_text(piece, in_file.piece_has_nul), line_index,
                      options, file_columns, history_ticker, fields, out_file,
                      diagnostics);
    ++line_index;
    if (out_file.failed) return FileOutcome::WriteFailed;
  }
  if (in_file.failed) return FileOutcome::ReadFailed;
  return flush(out_file) ? FileOutcome::Continue : FileOutcome::WriteFailed;
}
