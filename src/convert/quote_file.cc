#include "convert/quote_file.h"

#include <array>
#include <charconv>
#include <span>
#include <string>
#include <utility>

#include "convert/code_check.h"
#include "convert/fields.h"
#include "convert/file_kind.h"
#include "convert/line_messages.h"
#include "convert/line_rest.h"
#include "convert/price_check.h"
#include "convert/prn_record.h"

namespace cotconv {

namespace {

constexpr std::size_t kDailyFields = 7;
constexpr std::size_t kHistoryFields = 6;

// Whether a rejected line's message is followed by the hint.
enum class Hint { Without, With };

// The message's fixed parts, "->Ligne " and " ignoree : ", and the longest
// line index, a 64-bit number with its sign.
constexpr std::size_t kLineIndexDigits = 20;
constexpr std::size_t kReportFrame =
    kRejectedLineStart.size() + kLineIndexDigits + kRejectedLineMiddle.size();

void report_line(OutputBuffer& diagnostics, std::int64_t line_index,
                 std::string_view reason, Hint hint) {
  char* at =
      reserve(diagnostics, kReportFrame + reason.size() + kLineHint.size());
  at = put(at, kRejectedLineStart);
  at = std::to_chars(at, at + kLineIndexDigits, line_index).ptr;
  at = put(at, kRejectedLineMiddle);
  at = put(at, reason);
  if (hint == Hint::With) at = put(at, kLineHint);
  commit(diagnostics, at);
}

// True when the prices, which lie in `line`, pass their checks; otherwise
// reports the first that fails.
bool prices_pass(std::span<const std::string_view, 4> prices, SlackText line,
                 std::int64_t line_index, OutputBuffer& diagnostics) {
  for (std::size_t i = 0; i < prices.size(); ++i) {
    if (!is_valid_price_read_ahead(slack_part(line, prices[i]))) {
      report_line(diagnostics, line_index, kBadPrice[i], Hint::Without);
      return false;
    }
  }
  return true;
}

// A spreadsheet quotes the fields it saves: "FR0000120271" is read as the
// text between its quotes. The first character is tested first, as no
// download quotes a field; a split field is never empty.
void unquote_fields(std::span<std::string_view> fields) {
  for (std::string_view& field : fields)
    if (field.front() == '"' && field.size() >= 2 && field.back() == '"')
      field = field.substr(1, field.size() - 2);
}

bool is_space(char c) { return c == ' ' || c == '\xA0'; }

// The history layout's ticker in the trimmed first line: what follows the
// first "RGA=" up to a tab, ';', ',' or '"', without the spaces at its ends;
// so that `"CAC 40";"RGA=FR0003500008";` gives FR0003500008. Empty when the
// line has no "RGA=" or nothing follows it.
std::string_view history_ticker_of(std::string_view first_line) {
  const std::size_t rga = first_line.find("RGA=");
  if (rga == std::string_view::npos) return {};
  std::string_view ticker = first_line.substr(rga + 4);
  ticker = ticker.substr(0, ticker.find_first_of("\t;,\""));
  while (!ticker.empty() && is_space(ticker.front())) ticker.remove_prefix(1);
  while (!ticker.empty() && is_space(ticker.back())) ticker.remove_suffix(1);
  return ticker;
}

// True when nothing ends the ticker after the first "RGA=" of a piece's
// text: a piece cut short, by the line's length or a NUL byte, may have cut
// the ticker too.
bool ticker_runs_to_the_end(std::string_view text) {
  const std::size_t rga = text.find("RGA=");
  return rga != std::string_view::npos &&
         text.find_first_of("\t;,\"", rga + 4) == std::string_view::npos;
}

// Room for the fields of a data line, and one more to catch a line with too
// many.
using LineFields = std::array<std::string_view, kDailyFields + 1>;

// What stays the same for every line of a file.
struct FileContext {
  // A copy: read through a reference, each line would load it anew.
  ConversionOptions options;
  const DateColumns& daily_columns;  // the daily layout's date
  RecordTicker history_ticker;       // the history layout's ticker
};

// Converts one data line, a piece's text held in the reader's buffer;
// rejected lines only cost their message. Hot: kept inline in the loop.
[[gnu::always_inline]] inline bool convert_data_line(
    SlackText line, std::int64_t line_index, const FileContext& file,
    LineFields& fields, OutputBuffer& out, OutputBuffer& diagnostics) {
  const bool history = file.options.history_layout;
  const std::size_t wanted = history ? kHistoryFields : kDailyFields;
  const SplitLine split = split_line_read_ahead(line, fields);
  if (static_cast<std::size_t>(split.count) != wanted) {
    report_line(diagnostics, line_index, kBadFormat, Hint::With);
    return false;
  }
  if (split.may_hold_quote)
    unquote_fields(std::span<std::string_view>(fields.data(), wanted));
  // The history layout's first field is the date; the daily layout's is the
  // code, then comes the name.
  const std::size_t first_price = history ? 1 : 2;
  RecordTicker ticker = file.history_ticker;
  TickerDigits digits;
  QuoteDate history_date;
  if (history) {
    if (!date_from_history_field_read_ahead(slack_part(line, fields[0]),
                                            history_date)) {
      report_line(diagnostics, line_index, kBadDate, Hint::Without);
      return false;
    }
  } else {
    const auto daily_ticker =
        ticker_from_code_read_ahead(slack_part(line, fields[0]), digits);
    if (!daily_ticker) {
      report_line(diagnostics, line_index, kBadCode, Hint::Without);
      return false;
    }
    // A code is copied from the line, a number from its digits.
    ticker = {daily_ticker->data() == digits.data()
                  ? SlackText{*daily_ticker, digits.data() + digits.size()}
                  : slack_part(line, *daily_ticker),
              file.options.x_prefix};
  }
  RecordValues values{
      std::span<const std::string_view, 4>(fields.data() + first_price, 4),
      fields[first_price + 4], line};
  // Unquoted fields no longer lie where the split found them.
  const std::uint64_t separators =
      split.may_hold_quote
          ? 0
          : separators_from(split,
                            static_cast<std::size_t>(values.prices[0].data() -
                                                     line.text.data()));
  values.passed_block_check =
      values_pass_read_ahead(values.prices, values.volume, line, separators);
  if (!values.passed_block_check) {
    if (!prices_pass(values.prices, line, line_index, diagnostics))
      return false;
    if (!is_valid_volume_read_ahead(slack_part(line, values.volume))) {
      report_line(diagnostics, line_index, kBadVolume, Hint::Without);
      return false;
    }
  }
  write_record(out, ticker,
               {history ? nullptr : &file.daily_columns, fields[0],
                history_date, file.options.with_period},
               values);
  return true;
}

// What becomes of a piece that a NUL byte followed by text or its line's
// length cut, or of one that follows a cut.
struct CutPiece {
  bool whole;               // it holds its whole line: convert it
  std::int64_t last_index;  // the index of the last piece of the line read
  bool after_cut;           // that piece was cut too
};

// Reports such a piece, at `line_index`, unless it holds its whole line,
// which then goes on with only empty columns and blanks: `piece` then
// points where the reader keeps it. Reads the pieces of the line
// that follow it as far as needed, and reports them. Rare: kept out of the
// loop, which converts a whole line as any other.
[[gnu::noinline]] CutPiece take_cut_piece(LineReader& lines,
                                          std::string_view& piece,
                                          std::int64_t line_index,
                                          bool after_cut,
                                          OutputBuffer& diagnostics) {
  const std::uint8_t flags = std::exchange(lines.piece_flags, 0);
  const bool cut = (flags & kPieceCut) != 0;
  if (!cut || after_cut || (flags & kPieceHadNul) != 0 ||
      !may_be_whole(piece)) {
    report_line(diagnostics, line_index,
                cut || after_cut ? kLongLine : kNulByte, Hint::Without);
    return {false, line_index, cut};
  }
  const LineRest rest = read_line_rest(lines, piece);
  const CutPiece taken{rest.blank, line_index + rest.pieces, rest.last_cut};
  if (!rest.blank)
    for (std::int64_t i = line_index; i <= taken.last_index; ++i)
      report_line(diagnostics, i, kLongLine, Hint::Without);
  return taken;
}

// The history layout's first line, and what its ticker leaves the file.
struct FirstLine {
  std::string_view ticker;  // empty when the run must stop
  bool stop_run = false;
  bool after_cut = false;  // the last piece read was cut
  std::int64_t next_index = 1;
};

// Reads the history layout's first line; reports a missing or cut ticker,
// and the pieces of a longer line read past it. The ticker stays valid
// until the next read.
FirstLine read_first_line(LineReader& lines, OutputBuffer& diagnostics,
                          FileSummary& found) {
  std::string_view untrimmed;
  if (!read_piece(lines, untrimmed)) untrimmed = {};
  std::uint8_t flags = std::exchange(lines.piece_flags, 0);
  std::string_view first = untrimmed;
  trim_line_end(first);
  LineRest rest;
  if ((flags & kPieceCut) != 0 && (flags & kPieceHadNul) == 0 &&
      may_be_whole(first)) {
    rest = read_line_rest(lines, untrimmed);
    if (rest.blank) flags = 0;  // the line is whole
    first = untrimmed;
    trim_line_end(first);
  }
  FirstLine line;
  line.ticker = history_ticker_of(first);
  // Every record would name what is left of it: another security. "RGA="
  // that the cut follows at once has an empty ticker, cut all the same.
  if (flags != 0 && ticker_runs_to_the_end(untrimmed)) {
    append(diagnostics, kCutRga);
    found.ticker_cut = line.stop_run = true;
    return line;
  }
  // An empty ticker would give records that name no security.
  if (line.ticker.empty()) {
    if (lines.failed) return line;
    append(diagnostics, kMissingRga);
    append(diagnostics, kLineHint);
    found.first_line_is_daily =
        static_cast<std::size_t>(count_fields(first)) == kDailyFields;
    line.stop_run = true;
    return line;
  }
  line.next_index = 1 + rest.pieces;
  line.after_cut = rest.blank ? (flags & kPieceCut) != 0 : rest.last_cut;
  if (!rest.blank)
    for (std::int64_t i = 1; i < line.next_index; ++i)
      report_line(diagnostics, i, kLongLine, Hint::Without);
  return line;
}

}  // namespace

FileOutcome convert_quote_file(LineReader& lines, OutputBuffer& output,
                               OutputBuffer& diagnostics,
                               const ConversionOptions& options, QuoteDate date,
                               FileSummary* summary) {
  FileSummary unused;
  FileSummary& found = summary != nullptr ? *summary : unused;
  found = FileSummary{};
  // A workbook or a web page gives no line worth a message.
  found.kind = file_kind(first_block(lines));
  if (found.kind != FileKind::QuoteText) return FileOutcome::NotQuotes;
  append(output, prn_header(options.with_period));
  std::int64_t line_index = 0;
  // The ticker is followed by kTickerReadAhead readable bytes, as in a line.
  std::string history_ticker_bytes;
  std::string_view history_ticker;
  // A piece of a longer line would give a record cut short, or made of
  // another line's fields: every piece of such a line is rejected.
  bool after_cut = false;
  if (options.history_layout) {
    const FirstLine first = read_first_line(lines, diagnostics, found);
    if (first.ticker.empty() && !first.stop_run) return FileOutcome::ReadFailed;
    if (first.stop_run)
      return flush(output) ? FileOutcome::StopRun : FileOutcome::WriteFailed;
    history_ticker_bytes = first.ticker;
    history_ticker_bytes.append(kTickerReadAhead, ' ');
    history_ticker =
        std::string_view(history_ticker_bytes).substr(0, first.ticker.size());
    line_index = first.next_index;
    after_cut = first.after_cut;
  }
  const DateColumns daily_columns = date_columns(date, options.with_period);
  const FileContext file{options,
                         daily_columns,
                         {{history_ticker, history_ticker_bytes.data() +
                                               history_ticker_bytes.size()},
                          options.x_prefix}};
  // Hot: made once for the file, not cleared for every line.
  LineFields fields;
  const std::int64_t first_data_line = line_index;
  std::int64_t records = 0;
  std::string_view piece;
  while (read_piece(lines, piece)) {
    trim_line_end(piece);
    // In the daily layout, a history file's lines would each be rejected.
    if (line_index == 0 && piece.find("RGA=") != std::string_view::npos) {
      found.kind = FileKind::HistoryFile;
      return FileOutcome::NotQuotes;
    }
    std::int64_t rest_pieces = 0;  // of a whole line longer than a piece
    if ((lines.piece_flags | static_cast<unsigned>(after_cut)) != 0)
        [[unlikely]] {
      const CutPiece taken =
          take_cut_piece(lines, piece, line_index, after_cut, diagnostics);
      after_cut = taken.after_cut;
      if (!taken.whole) {
        line_index = taken.last_index + 1;
        continue;
      }
      rest_pieces = taken.last_index - line_index;
    }
    records += convert_data_line(with_slack(lines, piece), line_index, file,
                                 fields, output, diagnostics);
    line_index += 1 + rest_pieces;
    if (output.failed) return FileOutcome::WriteFailed;
  }
  found.data_lines = line_index - first_data_line;
  found.records = records;
  if (lines.failed) return FileOutcome::ReadFailed;
  return flush(output) ? FileOutcome::Continue : FileOutcome::WriteFailed;
}

}  // namespace cotconv
