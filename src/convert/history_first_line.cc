#include "convert/history_first_line.h"

#include <utility>

#include "convert/fields.h"
#include "convert/line_messages.h"
#include "convert/line_report.h"
#include "convert/line_rest.h"
#include "convert/value_rules.h"

namespace cotconv {

namespace {

// The history layout's ticker in the trimmed first line: what follows the
// first "RGA=" up to a tab, ';', ',' or '"', without the spaces at its ends;
// so that `"CAC 40";"RGA=FR0003500008";` gives FR0003500008. Empty when the
// line has no "RGA=" or nothing follows it.
std::string_view history_ticker_of(std::string_view first_line) {
  const std::size_t rga = first_line.find("RGA=");
  if (rga == std::string_view::npos) return {};
  std::string_view ticker = first_line.substr(rga + 4);
  ticker = ticker.substr(0, ticker.find_first_of("\t;,\""));
  return rules::without_padding_spaces(ticker);
}

// True when nothing ends the ticker after the first "RGA=" of a piece's
// text: a piece cut short, by the line's length or a NUL byte, may have cut
// the ticker too.
bool ticker_runs_to_the_end(std::string_view text) {
  const std::size_t rga = text.find("RGA=");
  return rga != std::string_view::npos &&
         text.find_first_of("\t;,\"", rga + 4) == std::string_view::npos;
}

}  // namespace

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

}  // namespace cotconv
