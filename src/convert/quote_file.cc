#include "convert/quote_file.h"

#include <array>
#include <charconv>
#include <span>
#include <string>
#include <type_traits>
#include <utility>

#include "convert/code_check.h"
#include "convert/date_columns.h"
#include "convert/fields.h"
#include "convert/file_kind.h"
#include "convert/history_first_line.h"
#include "convert/hot_path.h"
#include "convert/line_messages.h"
#include "convert/line_report.h"
#include "convert/line_rest.h"
#include "convert/price_check.h"
#include "convert/prn_record.h"
#include "convert/usual_lines.h"
#include "convert/value_rules.h"

namespace cotconv {

namespace {

constexpr std::size_t kHistoryFields = 6;

// The careful path's mark: its blocks are the plain ones, where it uses any.
struct Careful : simd::Plain {};

template <typename K>
inline constexpr bool kFast = !std::is_same_v<K, Careful>;

// The blocks that read the lines and write the records on the path `K`.
template <typename K>
using BlocksOf = std::conditional_t<kFast<K>, K, simd::Plain>;

// True when the prices, which lie in `line`, pass their checks; otherwise
// reports the first that fails.
template <typename K>
bool prices_pass(std::span<const std::string_view, 4> prices, SlackText line,
                 std::int64_t line_index, OutputBuffer& diagnostics) {
  for (std::size_t i = 0; i < prices.size(); ++i) {
    if (!(kFast<K> ? is_valid_price_read_ahead<BlocksOf<K>>(
                         slack_part(line, prices[i]))
                   : is_valid_price(prices[i]))) {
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
    if (field.front() == rules::kQuote && field.size() >= 2 &&
        field.back() == rules::kQuote)
      field = field.substr(1, field.size() - 2);
}

// Room for the fields of a data line, and one more to catch a line with too
// many.
using LineFields = std::array<std::string_view, kDailyFields + 1>;

// The careful path's split: every field looked at, a character at a time.
SplitLine split_line_carefully(std::string_view line,
                               std::span<std::string_view> fields) {
  return {split_fields(line, fields), true, 0, 0};
}

// Converts one data line, a piece's text held in the reader's buffer;
// rejected lines only cost their message. Hot: kept inline in the loop.
// `K`: the set of blocks (simd.h), or the careful path alone.
template <typename K>
[[gnu::always_inline]] inline bool convert_data_line(
    SlackText line, std::int64_t line_index, const FileContext& file,
    LineFields& fields, OutputBuffer& out, OutputBuffer& diagnostics) {
  const bool history = file.options.history_layout;
  const std::size_t wanted = history ? kHistoryFields : kDailyFields;
  const SplitLine split = kFast<K>
                              ? split_line_read_ahead<BlocksOf<K>>(line, fields)
                              : split_line_carefully(line.text, fields);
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
    if (!(kFast<K> ? date_from_history_field_read_ahead<BlocksOf<K>>(
                         slack_part(line, fields[0]), history_date)
                   : date_from_history_field(fields[0], history_date))) {
      report_line(diagnostics, line_index, kBadDate, Hint::Without);
      return false;
    }
  } else {
    const auto daily_ticker = kFast<K>
                                  ? ticker_from_code_read_ahead<BlocksOf<K>>(
                                        slack_part(line, fields[0]), digits)
                                  : ticker_from_code(fields[0], digits);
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
      kFast<K> && values_pass_read_ahead<BlocksOf<K>>(
                      values.prices, values.volume, line, separators);
  values.by_character = !kFast<K>;
  if (!values.passed_block_check) {
    if (!prices_pass<K>(values.prices, line, line_index, diagnostics))
      return false;
    if (!(kFast<K> ? is_valid_volume_read_ahead<BlocksOf<K>>(
                         slack_part(line, values.volume))
                   : is_valid_volume(values.volume))) {
      report_line(diagnostics, line_index, kBadVolume, Hint::Without);
      return false;
    }
  }
  write_record<BlocksOf<K>>(out, ticker,
                            {history ? nullptr : &file.daily_columns, fields[0],
                             history_date, file.options.with_period},
                            values);
  return true;
}

// A whole line that the two stages do not take, its piece with its line
// end, through the field checks. Kept out of the stages' loop, whose
// registers it would take.
template <typename K>
[[gnu::noinline, gnu::flatten]] bool convert_other_line(
    SlackText piece, std::int64_t line_index, const FileContext& file,
    LineFields& fields, OutputBuffer& out, OutputBuffer& diagnostics) {
  trim_line_end(piece.text);
  return convert_data_line<K>(piece, line_index, file, fields, out,
                              diagnostics);
}
#ifdef COTCONV_SSE2
// The AVX2 path's, compiled for it.
template <>
[[COTCONV_AVX2_TARGET, gnu::noinline, gnu::flatten]] bool
convert_other_line<simd::Avx2>(SlackText piece, std::int64_t line_index,
                               const FileContext& file, LineFields& fields,
                               OutputBuffer& out, OutputBuffer& diagnostics) {
  trim_line_end(piece.text);
  return convert_data_line<simd::Avx2>(piece, line_index, file, fields, out,
                                       diagnostics);
}
#endif

// Where the loop over a file's data lines stopped.
struct LinesDone {
  std::int64_t line_index;  // the index after the last line read
  std::int64_t records;     // the records written
  bool write_failed;
  bool history_file;  // the daily layout met a history file's first line
};

// Converts the data lines from `line_index` on, on the path `K`.
template <typename K>
[[gnu::flatten]] LinesDone convert_lines(LineReader& lines,
                                         const FileContext file,
                                         std::int64_t line_index,
                                         bool after_cut, OutputBuffer& output,
                                         OutputBuffer& diagnostics) {
  // Hot: made once for the file, not cleared for every line.
  LineFields fields;
  std::int64_t records = 0;
  std::string_view piece;
  const auto other_line = [&](std::string_view whole, std::int64_t index) {
    return convert_other_line<K>(with_slack(lines, whole), index, file, fields,
                                 output, diagnostics);
  };
  for (;;) {
    // The whole lines the reader holds, but the first of a file, which may
    // be a history file's; not in a daily file whose date columns are too
    // long for the records' block, as no calendar date's are.
    if (kFast<K> && line_index > 0 && !after_cut &&
        (file.options.history_layout ||
         date_columns_fit_block(file.daily_columns))) {
      const UsualDone done = convert_usual_lines<BlocksOf<K>>(
          lines, file, line_index, output, other_line);
      line_index += done.lines;
      records += done.records;
      if (output.failed) return {line_index, records, true, false};
    }
    if (!read_piece<BlocksOf<K>>(lines, piece)) break;
    trim_line_end(piece);
    // In the daily layout, a history file's lines would each be rejected.
    if (line_index == 0 && piece.find("RGA=") != std::string_view::npos)
      return {line_index, 0, false, true};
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
    records += convert_data_line<K>(with_slack(lines, piece), line_index, file,
                                    fields, output, diagnostics);
    line_index += 1 + rest_pieces;
    if (output.failed) return {line_index, records, true, false};
  }
  return {line_index, records, false, false};
}

#ifdef COTCONV_SSE2
// The AVX2 path: the whole loop, with everything taken into it, compiled for
// AVX2 and BMI2. Called only where the processor reports both.
[[COTCONV_AVX2_TARGET, gnu::flatten]] LinesDone convert_lines_avx2(
    LineReader& lines, const FileContext file, std::int64_t line_index,
    bool after_cut, OutputBuffer& output, OutputBuffer& diagnostics) {
  return convert_lines<simd::Avx2>(lines, file, line_index, after_cut, output,
                                   diagnostics);
}
#endif

// The loop of the path `path`, which the build and the processor have.
LinesDone convert_lines_on(HotPath path, LineReader& lines,
                           const FileContext& file, std::int64_t line_index,
                           bool after_cut, OutputBuffer& output,
                           OutputBuffer& diagnostics) {
  switch (path) {
    case HotPath::Careful:
      return convert_lines<Careful>(lines, file, line_index, after_cut, output,
                                    diagnostics);
#ifdef COTCONV_SSE2
    case HotPath::Sse2:
    case HotPath::Best:
      return convert_lines<simd::Sse2>(lines, file, line_index, after_cut,
                                       output, diagnostics);
    case HotPath::Avx2:
      return convert_lines_avx2(lines, file, line_index, after_cut, output,
                                diagnostics);
    case HotPath::Plain:
      break;
#else
    case HotPath::Sse2:
    case HotPath::Avx2:
    case HotPath::Best:
    case HotPath::Plain:
      break;
#endif
  }
  return convert_lines<simd::Plain>(lines, file, line_index, after_cut, output,
                                    diagnostics);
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
  const RecordTicker ticker{{history_ticker, history_ticker_bytes.data() +
                                                 history_ticker_bytes.size()},
                            options.x_prefix};
  const FileContext file{options, daily_columns, ticker,
                         options.history_layout
                             ? record_head(ticker, options.with_period)
                             : RecordHead{},
                         usual_record_room(ticker.text.text.size())};
  const std::int64_t first_data_line = line_index;
  const LinesDone done =
      convert_lines_on(usable_hot_path(options.hot_path), lines, file,
                       line_index, after_cut, output, diagnostics);
  if (done.write_failed) return FileOutcome::WriteFailed;
  if (done.history_file) {
    found.kind = FileKind::HistoryFile;
    return FileOutcome::NotQuotes;
  }
  line_index = done.line_index;
  const std::int64_t records = done.records;
  found.data_lines = line_index - first_data_line;
  found.records = records;
  if (lines.failed) return FileOutcome::ReadFailed;
  return flush(output) ? FileOutcome::Continue : FileOutcome::WriteFailed;
}

}  // namespace cotconv
