#include "convert/quote_file.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <string>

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

// Drops the CR of every CR LF pair in [from, to) and returns the new end. A
// CR that is the last byte stays when the input ends there; otherwise it is
// held back in `carry_cr` until the next block shows what follows it.
std::size_t translate_line_ends(char* data, std::size_t from, std::size_t to,
                                bool input_ends_here, bool& carry_cr) {
  std::size_t out = from;
  std::size_t in = from;
  while (in < to) {
    const void* found = std::memchr(data + in, '\r', to - in);
    const std::size_t cr =
        found ? static_cast<std::size_t>(static_cast<const char*>(found) - data)
              : to;
    if (out != in) std::memmove(data + out, data + in, cr - in);
    out += cr - in;
    if (cr == to) break;
    in = cr + 1;
    if (in == to) {
      if (input_ends_here)
        data[out++] = '\r';
      else
        carry_cr = true;
    } else if (data[in] != '\n') {
      data[out++] = '\r';
    }
  }
  return out;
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
        reader.source.context, data + total, reader.buffer.size() - total);
    if (count < 0) return count;
    ended = count == 0;
    total += static_cast<std::size_t>(count);
  }
  if (std::string_view(data, total).starts_with(kByteOrderMark)) {
    total -= kByteOrderMark.size();
    std::memmove(data, data + kByteOrderMark.size(), total);
    // A count of 0 would read as the end of the input.
    if (total == 0 && !ended)
      return reader.source.read(reader.source.context, data,
                                reader.buffer.size());
  }
  return static_cast<std::ptrdiff_t>(total);
}

// Moves the bytes not yet handed out to the front and reads one more block.
void fill(LineReader& reader) {
  char* data = reader.buffer.data();
  std::memmove(data, data + reader.begin, reader.end - reader.begin);
  reader.end -= reader.begin;
  reader.begin = 0;
  const std::size_t block_start = reader.end;
  if (reader.carry_cr) {
    data[reader.end++] = '\r';
    reader.carry_cr = false;
  }
  const std::ptrdiff_t count =
      reader.at_start
          ? read_first_block(reader, data)
          : reader.source.read(reader.source.context, data + reader.end,
                               reader.buffer.size() - reader.end);
  if (count < 0) {
    reader.failed = true;
    reader.at_end = true;
    return;
  }
  if (count == 0) {
    reader.at_end = true;  // a held-back CR is a lone CR at the very end
    return;
  }
  std::size_t raw_end = reader.end + static_cast<std::size_t>(count);
  if (const void* ctrl_z =
          std::memchr(data + reader.end, kCtrlZ, raw_end - reader.end)) {
    raw_end = static_cast<std::size_t>(static_cast<const char*>(ctrl_z) - data);
    reader.at_end = true;
  }
  reader.end = translate_line_ends(data, block_start, raw_end, reader.at_end,
                                   reader.carry_cr);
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

char* put(char* at, std::string_view text) {
  std::memcpy(at, text.data(), text.size());
  return at + text.size();
}

// A number written at least two characters wide, as "%02ld" would.
char* put_two_digits_at_least(char* at, std::int64_t value) {
  if (value >= 0 && value <= 9) {
    *at++ = '0';
    *at++ = static_cast<char>('0' + value);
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
std::string_view line_text(std::string_view piece) {
  if (const void* nul = std::memchr(piece.data(), '\0', piece.size()))
    piece = piece.substr(0, static_cast<std::size_t>(
                                static_cast<const char*>(nul) - piece.data()));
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

// Writes one record; `prices` are the open, high, low and close fields.
void write_record(OutputBuffer& out, const RunOptions& options,
                  std::string_view ticker, QuoteDate date,
                  std::span<const std::string_view, 4> prices,
                  std::string_view volume) {
  std::size_t size = ticker.size() + volume.size() + 96;
  for (std::string_view price : prices) size += price.size() + 1;
  char* at = reserve(out, size);
  if (options.x_prefix) *at++ = 'X';
  at = put(at, ticker);
  *at++ = ',';
  if (options.with_period) at = put(at, "D,");
  at = put_two_digits_at_least(at, reduced_year(date.year));
  at = put_two_digits_at_least(at, date.month);
  at = put_two_digits_at_least(at, date.day);
  at = put(at, ",0,");
  for (std::string_view price : prices) {
    at = put(at, price);
    *at++ = ',';
  }
  at = put(at, volume);
  at = put(at, ",0\r\n");
  commit(out, at);
}

// The index of the first price that fails its check, or -1.
int first_invalid_price(std::span<const std::string_view, 4> prices) {
  for (std::size_t i = 0; i < prices.size(); ++i)
    if (!is_valid_price(prices[i])) return static_cast<int>(i);
  return -1;
}

// Converts one data line; rejected lines only cost their message.
void convert_data_line(std::string_view line, std::int64_t line_index,
                       const RunOptions& options, QuoteDate file_date,
                       std::string_view history_ticker, OutputBuffer& out,
                       OutputBuffer& diagnostics) {
  std::array<std::string_view, kDailyFields + 1> fields;
  const std::size_t wanted =
      options.history_layout ? kHistoryFields : kDailyFields;
  if (static_cast<std::size_t>(split_fields(line, fields)) != wanted) {
    report_line(diagnostics, line_index, kBadFormat, true);
    return;
  }
  std::string_view ticker = history_ticker;
  QuoteDate date = file_date;
  TickerDigits digits;
  std::span<const std::string_view, 4> prices(fields.data() + 1, 4);
  if (options.history_layout) {
    date = date_from_history_field(fields[0]);
  } else {
    const auto daily_ticker = ticker_from_code(fields[0], digits);
    if (!daily_ticker) {
      report_line(diagnostics, line_index, kBadCode, false);
      return;
    }
    ticker = *daily_ticker;
    prices = std::span<const std::string_view, 4>(fields.data() + 2, 4);
  }
  if (const int bad = first_invalid_price(prices); bad >= 0) {
    report_line(diagnostics, line_index,
                kBadPrice[static_cast<std::size_t>(bad)], false);
    return;
  }
  write_record(out, options, ticker, date, prices, fields[wanted - 1]);
}

bool is_separator(char c) { return c == '\t' || c == ';'; }

}  // namespace

LineReader make_line_reader(std::size_t block_size) {
  LineReader reader{};
  // Room for a whole piece left over plus a CR held back, and a new block.
  reader.buffer.resize(std::max(block_size, 4 * kMaxPieceLength));
  return reader;
}

void start_reading(LineReader& reader, ByteSource source) {
  reader.source = source;
  reader.begin = reader.end = 0;
  reader.carry_cr = reader.at_end = reader.failed = false;
  reader.at_start = true;
}

bool read_piece(LineReader& reader, std::string_view& piece) {
  for (;;) {
    const char* start = reader.buffer.data() + reader.begin;
    const std::size_t available = reader.end - reader.begin;
    const std::size_t limit = std::min(available, kMaxPieceLength);
    std::size_t length = 0;
    if (const void* lf = std::memchr(start, '\n', limit))
      length =
          static_cast<std::size_t>(static_cast<const char*>(lf) - start) + 1;
    else if (available >= kMaxPieceLength)
      length = kMaxPieceLength;
    else if (reader.at_end)
      length = reader.failed ? 0 : available;
    if (length > 0) {
      piece = std::string_view(start, length);
      reader.begin += length;
      return true;
    }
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
  if (out.data.size() - out.used < text.size()) {
    flush(out);
    if (text.size() > out.data.size()) {
      if (!out.failed &&
          !out.sink.write(out.sink.context, text.data(), text.size()))
        out.failed = true;
      return;
    }
  }
  std::memcpy(out.data.data() + out.used, text.data(), text.size());
  out.used += text.size();
}

bool flush(OutputBuffer& out) {
  if (out.used > 0 && !out.failed &&
      !out.sink.write(out.sink.context, out.data.data(), out.used))
    out.failed = true;
  out.used = 0;
  return !out.failed;
}

void trim_line_end(std::string_view& line) {
  while (!line.empty()) {
    const char c = line.back();
    if (c != '\r' && c != '\n' && c != ' ' && c != '\t' && c != ';') break;
    line.remove_suffix(1);
  }
}

int split_fields(std::string_view line, std::span<std::string_view> fields) {
  int count = 0;
  std::size_t i = 0;
  for (;;) {
    while (i < line.size() && is_separator(line[i])) ++i;
    if (i == line.size()) return count;
    const std::size_t start = i;
    while (i < line.size() && !is_separator(line[i])) ++i;
    if (static_cast<std::size_t>(count) < fields.size())
      fields[static_cast<std::size_t>(count)] = line.substr(start, i - start);
    ++count;
  }
}

int count_fields(std::string_view line) { return split_fields(line, {}); }

FileOutcome convert_quote_file(LineReader& in_file, OutputBuffer& out_file,
                               OutputBuffer& diagnostics,
                               const RunOptions& options, QuoteDate date) {
  append(out_file,
         options.with_period ? kHeaderWithPeriod : kHeaderWithoutPeriod);
  std::int64_t line_index = 0;
  std::string history_ticker;
  std::string_view piece;
  if (options.history_layout) {
    const std::string_view first =
        read_piece(in_file, piece) ? line_text(piece) : std::string_view();
    const std::size_t rga = first.find("RGA=");
    if (rga == std::string_view::npos) {
      if (in_file.failed) return FileOutcome::ReadFailed;
      append(diagnostics, kMissingRga);
      append(diagnostics, kHint);
      return flush(out_file) ? FileOutcome::StopRun : FileOutcome::WriteFailed;
    }
    history_ticker = first.substr(rga + 4);
    line_index = 1;
  }
  while (read_piece(in_file, piece)) {
    convert_data_line(line_text(piece), line_index, options, date,
                      history_ticker, out_file, diagnostics);
    ++line_index;
    if (out_file.failed) return FileOutcome::WriteFailed;
  }
  if (in_file.failed) return FileOutcome::ReadFailed;
  return flush(out_file) ? FileOutcome::Continue : FileOutcome::WriteFailed;
}
