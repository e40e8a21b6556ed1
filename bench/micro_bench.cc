// Micro-benchmarks of the conversion of lines held in memory and of the
// checks on one field.

#include <benchmark/benchmark.h>

#include <string>

#include "convert/code_check.h"
#include "convert/price_check.h"
#include "convert/quote_file.h"
#include "memory_stream.h"

using namespace cotconv;

namespace {

// Accepts every byte and keeps none, so the times hold no cost of writing to a device.
bool discard(void*, const char*, std::size_t) { return true; }

// The input, the reader and the buffers are made once, outside the timed loop; each pass restarts
// the reader and the output on the same 10000 lines.
void convert_lines(benchmark::State& state, const std::string& line,
                   bool history_layout) {
  constexpr int kLines = 10000;
  std::string input = history_layout ? "RGA=FR0000000009\r\n" : "";
  for (int i = 0; i < kLines; ++i) input += line;
  ConversionOptions options;
  options.history_layout = history_layout;
  LineReader reader = make_line_reader();
  OutputBuffer out = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
  start_output(diagnostics, ByteSink{nullptr, discard});
  for (auto _ : state) {
    MemorySource source{input};  // the copy is small beside the conversion
    start_reading(reader, memory_source(source));
    start_output(out, ByteSink{nullptr, discard});
    // Keeps the compiler from dropping a result nobody reads. The date is fixed, so a run does not
    // depend on the clock.
    benchmark::DoNotOptimize(
        convert_quote_file(reader, out, diagnostics, options, {2010, 6, 11}));
  }
  // The rate is per quote line: the history layout's RGA line is not counted here, though its
  // bytes are counted below.
  state.SetItemsProcessed(state.iterations() * kLines);
  state.SetBytesProcessed(state.iterations() *
                          static_cast<std::int64_t>(input.size()));
}

void BM_ConvertDailyLine(benchmark::State& state) {
  convert_lines(
      state, "FR0000000001;SOCIETE 12345;40.10;40.55;39.80;40.205;1234567\r\n",
      false);
}
BENCHMARK(BM_ConvertDailyLine);

void BM_ConvertHistoryLine(benchmark::State& state) {
  convert_lines(state, "11/06/2010;3571.20;3590.10;3550.00;3585.35;0\r\n",
                true);
}
BENCHMARK(BM_ConvertHistoryLine);

// The form the conversion calls, on fields followed by readable bytes.
void BM_IsValidPriceReadAhead(benchmark::State& state) {
  const std::string line = "40.10;1234,567;N.C.;40.1055" + std::string(64, ';');
  // Each offset is one past the ';' that ends the field before: 6 = 5 + 1, 15 = 6 + 8 + 1. A price
  // of another length moves the offsets after it.
  const std::string_view prices[] = {std::string_view(line).substr(0, 5),
                                     std::string_view(line).substr(6, 8),
                                     std::string_view(line).substr(15, 4),
                                     std::string_view(line).substr(20, 7)};
  const SlackText whole_line{line, line.data() + line.size()};
  for (auto _ : state)
    for (std::string_view price : prices)
      benchmark::DoNotOptimize(
          is_valid_price_read_ahead(slack_part(whole_line, price)));
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_IsValidPriceReadAhead);

void BM_TickerFromCode(benchmark::State& state) {
  // An ISIN returned as it is, a number that loses its leading zero (12005), letters that are no
  // ISIN, and a number one past the signed 32-bit limit; the last two give no ticker.
  const char* codes[] = {"FR0000000001", "012005", "CAC", "2147483648"};
  TickerDigits digits;
  for (auto _ : state)
    for (const char* code : codes)
      benchmark::DoNotOptimize(ticker_from_code(code, digits));
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_TickerFromCode);

}  // namespace

BENCHMARK_MAIN();
