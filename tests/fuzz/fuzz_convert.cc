// Converts one whole input, its options taken from the first byte, and checks
// what must hold whatever the bytes: the header, the shape of every record,
// that every line read is either written or reported, that options x and p
// change nothing but their own characters, and that the output and the
// messages are those of a plain conversion written from the definitions, a
// character at a time.

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "convert/code_check.h"
#include "convert/fields.h"
#include "convert/file_kind.h"
#include "convert/price_check.h"
#include "convert/quote_date.h"
#include "convert/quote_file.h"
#include "fuzz/reference_lines.h"
#include "memory_stream.h"

using namespace cotconv;
using namespace fuzz_reference;

namespace {

// The hint names the command as the platform's shell takes it.
#ifdef _WIN32
constexpr std::string_view kHint =
    "  lancez 'COTCONV ?' pour obtenir de l'aide.\n";
#else
constexpr std::string_view kHint =
    "  lancez 'cotconv -h' pour obtenir de l'aide.\n";
#endif

struct Converted {
  FileOutcome outcome;
  std::string output;
  std::string diagnostics;
};

Converted convert(std::string_view input, const ConversionOptions& options,
                  std::size_t chunk) {
  MemorySource source{std::string(input), chunk};
  LineReader reader = make_line_reader(4096);
  start_reading(reader, memory_source(source));
  MemorySink output;
  MemorySink diagnostics;
  OutputBuffer out = make_output_buffer(1024);
  start_output(out, memory_sink(output));
  OutputBuffer err = make_output_buffer(1024);
  start_output(err, memory_sink(diagnostics));
  const FileOutcome outcome =
      convert_quote_file(reader, out, err, options, {2010, 6, 11});
  flush(err);
  return {outcome, output.data, diagnostics.data};
}

// The conversion with other options, whose messages and outcome must be
// those of `converted`.
Converted convert_alike(std::string_view input,
                        const ConversionOptions& options,
                        const Converted& converted) {
  Converted other = convert(input, options, 4096);
  if (other.diagnostics != converted.diagnostics ||
      other.outcome != converted.outcome)
    std::abort();
  return other;
}

std::vector<std::string_view> records_of(std::string_view output,
                                         std::string_view header) {
  if (output.substr(0, header.size()) != header) std::abort();
  output.remove_prefix(header.size());
  std::vector<std::string_view> records;
  while (!output.empty()) {
    const std::size_t end = output.find("\r\n");
    // Every record ends with CR LF and holds no line feed before it.
    if (end == std::string_view::npos) std::abort();
    const std::string_view record = output.substr(0, end);
    if (record.find('\n') != std::string_view::npos) std::abort();
    records.push_back(record);
    output.remove_prefix(end + 2);
  }
  return records;
}

long count_messages(std::string_view diagnostics) {
  long count = 0;
  for (std::size_t at = 0;
       (at = diagnostics.find("->Ligne ", at)) != std::string_view::npos; ++at)
    ++count;
  return count;
}

std::string two_digits_at_least(long long value) {
  std::string digits = std::to_string(value);
  if (value >= 0 && value < 10) digits.insert(0, "0");
  return digits;
}

std::string date_field(long long year, long long month, long long day) {
  return two_digits_at_least(year >= 2000 ? year - 2000 : year - 1900) +
         two_digits_at_least(month) + two_digits_at_least(day);
}

bool is_space(char c) { return c == ' ' || c == '\xA0'; }

std::string without_spaces(std::string_view text) {
  std::string kept;
  for (const char c : text)
    if (!is_space(c)) kept += c;
  return kept;
}

// The text between the quotes of a field that begins and ends with one.
std::string_view unquoted(std::string_view field) {
  if (field.size() >= 2 && field.front() == '"' && field.back() == '"')
    return field.substr(1, field.size() - 2);
  return field;
}

// After the first RGA=, up to a tab, ';', ',' or '"', spaces off its ends.
std::string history_ticker_of(const std::string& first) {
  const std::size_t rga = first.find("RGA=");
  if (rga == std::string::npos) return "";
  std::string ticker = first.substr(rga + 4);
  ticker = ticker.substr(0, ticker.find_first_of("\t;,\""));
  while (!ticker.empty() && is_space(ticker.back())) ticker.pop_back();
  while (!ticker.empty() && is_space(ticker.front())) ticker.erase(0, 1);
  return ticker;
}

Converted reference_convert(std::string_view input,
                            const ConversionOptions& options,
                            std::string_view header) {
  Converted result{FileOutcome::Continue, std::string(header), ""};
  // What the first block holds: a workbook or a web page gives nothing.
  if (file_kind(input.substr(0, 4096)) != FileKind::QuoteText)
    return {FileOutcome::NotQuotes, "", ""};
  const std::vector<Line> lines = lines_of(text_of(input));
  // A history file in the daily layout, from its line 0.
  if (!options.history_layout && !lines.empty() &&
      lines[0].text.find("RGA=") != std::string::npos)
    return {FileOutcome::NotQuotes, "", ""};
  std::size_t first_data = 0;
  std::string history_ticker;
  if (options.history_layout) {
    history_ticker = history_ticker_of(lines.empty() ? "" : lines[0].text);
    // A first line cut short whose ticker runs to its end: it may be cut.
    const std::string first = lines.empty() ? "" : lines[0].untrimmed;
    const std::size_t rga = first.find("RGA=");
    if (!lines.empty() && (lines[0].long_part || lines[0].held_nul) &&
        rga != std::string::npos &&
        first.find_first_of("\t;,\"", rga + 4) == std::string::npos) {
      result.outcome = FileOutcome::StopRun;
      result.diagnostics =
          "->Ligne 0 : le code qui suit 'RGA=' est coupe (ligne trop longue ou "
          "caractere nul).\n";
      return result;
    }
    if (history_ticker.empty()) {
      result.outcome = FileOutcome::StopRun;
      result.diagnostics =
          "->Ligne 0 : code Sicovam ou ISIN attendu (sous la forme 'RGA=').\n";
      result.diagnostics += kHint;
      return result;
    }
    first_data = 1;
  }
  const char* const bad_prices[] = {
      "cours d'ouverture invalide\n", "'plus haut' invalide\n",
      "'plus bas' invalide\n", "cours de cloture invalide\n"};
  for (std::size_t index = first_data; index < lines.size(); ++index) {
    const std::string& line = lines[index].text;
    const std::string rejected =
        "->Ligne " + std::to_string(index) + " ignoree : ";
    if (lines[index].silent) continue;
    if (lines[index].long_part) {
      result.diagnostics +=
          rejected + "la ligne est trop longue (498 caracteres au plus).\n";
      continue;
    }
    if (lines[index].held_nul) {
      result.diagnostics += rejected + "la ligne contient un caractere nul.\n";
      continue;
    }
    std::array<std::string_view, 8> fields;
    const std::size_t wanted = options.history_layout ? 6 : 7;
    if (static_cast<std::size_t>(split_fields(line, fields)) != wanted) {
      result.diagnostics += rejected + "la ligne n'est pas au bon format.\n";
      result.diagnostics += kHint;
      continue;
    }
    for (std::string_view& field : fields) field = unquoted(field);
    std::string ticker = history_ticker;
    std::string date = date_field(2010, 6, 11);
    if (options.history_layout) {
      QuoteDate read;
      if (!date_from_history_field(fields[0], read)) {
        result.diagnostics += rejected + "date invalide\n";
        continue;
      }
      date = date_field(read.year, read.month, read.day);
    } else {
      TickerDigits digits;
      const auto code_ticker = ticker_from_code(fields[0], digits);
      if (!code_ticker) {
        result.diagnostics += rejected + "code sicovam ou ISIN invalide\n";
        continue;
      }
      ticker = std::string(*code_ticker);
    }
    const std::size_t first_price = options.history_layout ? 1 : 2;
    std::string record = (options.x_prefix ? "X" : "") + ticker + "," +
                         (options.with_period ? "D," : "") + date + ",0,";
    bool passes = true;
    for (std::size_t i = 0; i < 4 && passes; ++i) {
      passes = is_valid_price(fields[first_price + i]);
      if (!passes) result.diagnostics += rejected + bad_prices[i];
      std::string price = without_spaces(fields[first_price + i]);
      std::replace(price.begin(), price.end(), ',', '.');
      record += price + ",";
    }
    const std::string_view volume = fields[first_price + 4];
    if (passes && !is_valid_volume(volume)) {
      result.diagnostics += rejected + "volume invalide\n";
      passes = false;
    }
    if (passes) result.output += record + without_spaces(volume) + ",0\r\n";
  }
  return result;
}

const std::string kHeader =
    "<TICKER>,<PER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,"
    "<O/I>\r\n";
const std::string kHeaderNoPeriod =
    "<TICKER>,<DTYYMMDD>,<TIME>,<OPEN>,<HIGH>,<LOW>,<CLOSE>,<VOLUME>,<O/I>"
    "\r\n";

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  if (size == 0) return 0;
  ConversionOptions options;
  options.history_layout = (data[0] & 1) != 0;
  const std::size_t chunk = 1 + (data[0] >> 1) % 64;  // block boundaries vary
  const std::string_view input(reinterpret_cast<const char*>(data) + 1,
                               size - 1);

  const Converted converted = convert(input, options, chunk);
  if (converted.outcome == FileOutcome::NotQuotes) {
    const Converted expected = reference_convert(input, options, kHeader);
    if (expected.outcome != FileOutcome::NotQuotes ||
        !converted.output.empty() || !converted.diagnostics.empty())
      std::abort();
    return 0;
  }
  if (converted.outcome != FileOutcome::Continue &&
      converted.outcome != FileOutcome::StopRun)
    std::abort();
  const auto records = records_of(converted.output, kHeader);

  // Every line read is written or reported, but the blank rest of a whole
  // line; the RGA= line counts apart.
  const std::vector<Line> pieces = lines_of(text_of(input));
  const auto lines = static_cast<long>(std::count_if(
      pieces.begin(), pieces.end(), [](const Line& l) { return !l.silent; }));
  const long messages = count_messages(converted.diagnostics);
  if (converted.outcome == FileOutcome::StopRun) {
    if (!options.history_layout || !records.empty() || messages != 1)
      std::abort();
  } else {
    const long rga_line = options.history_layout ? 1 : 0;
    if (static_cast<long>(records.size()) + messages + rga_line != lines)
      std::abort();
  }

  const Converted expected = reference_convert(input, options, kHeader);
  if (converted.output != expected.output ||
      converted.diagnostics != expected.diagnostics ||
      converted.outcome != expected.outcome)
    std::abort();

  // Every path gives the same bytes: the careful one, and each set of
  // blocks the build and the processor have.
  for (const HotPath path :
       {HotPath::Careful, HotPath::Plain, HotPath::Sse2, HotPath::Avx2}) {
    ConversionOptions on_path = options;
    on_path.hot_path = path;
    const Converted other = convert(input, on_path, chunk);
    if (other.output != converted.output ||
        other.diagnostics != converted.diagnostics ||
        other.outcome != converted.outcome)
      std::abort();
  }

  // Option x: one X in front of each record, nothing else.
  ConversionOptions with_x = options;
  with_x.x_prefix = true;
  const Converted x = convert_alike(input, with_x, converted);
  const auto x_records = records_of(x.output, kHeader);
  if (x_records.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < records.size(); ++i)
    if (x_records[i].size() != records[i].size() + 1 ||
        x_records[i][0] != 'X' || x_records[i].substr(1) != records[i])
      std::abort();

  // Option p: the header, and one "D," less in each record.
  ConversionOptions without_period = options;
  without_period.with_period = false;
  const Converted p = convert_alike(input, without_period, converted);
  const auto p_records = records_of(p.output, kHeaderNoPeriod);
  if (p_records.size() != records.size()) std::abort();
  for (std::size_t i = 0; i < records.size(); ++i) {
    const std::string_view with = records[i];
    const std::string_view without = p_records[i];
    if (with.size() != without.size() + 2) std::abort();
    std::size_t at = 0;
    while (at < without.size() && with[at] == without[at]) ++at;
    if (with.substr(at, 2) != "D," || with.substr(at + 2) != without.substr(at))
      std::abort();
  }
  return 0;
}
