#include "convert/line_report.h"

#include <charconv>
#include <cstddef>

#include "convert/line_messages.h"

namespace cotconv {

namespace {

// The message's fixed parts, "->Ligne " and " ignoree : ", and the longest
// line index, a 64-bit number with its sign.
constexpr std::size_t kLineIndexDigits = 20;
constexpr std::size_t kReportFrame =
    kRejectedLineStart.size() + kLineIndexDigits + kRejectedLineMiddle.size();

}  // namespace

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

}  // namespace cotconv
