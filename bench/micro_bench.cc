// Micro-benchmarks of the conversion of lines held in memory and of the
// checks on one field.

#include <benchmark/benchmark.h>

#include <cstring>
#include <string>

#include "convert/code_check.h"
#include "convert/price_check.h"
#include "convert/quote_file.h"

namespace {

struct MemorySource {
  const std::string* data;
  std::size_t position;
};

std::ptrdiff_t read_memory(void* context, char* buffer, std::size_t size) {
  auto& source = *static_cast<MemorySource*>(context);
  const std::size_t count =
      std::min(size, source.data->size() - source.position);
  std::memcpy(buffer, source.data->data() + source.position, count);
  source.position += count;
  return static_cast<std::ptrdiff_t>(count);
}

bool discard(void*, const char*, std::size_t) { return true; }

void convert_lines(benchmark::State& state, const std::string& line,
                   bool history_layout) {
  constexpr int kLines = 10000;
  std::string input = history_layout ? "RGA=FR0000000009\r\n" : "";
  for (int i = 0; i < kLines; ++i) input += line;
  RunOptions options;
  options.history_layout = history_layout;
  LineReader reader = make_line_reader();
  OutputBuffer out = make_output_buffer();
  OutputBuffer diagnostics = make_output_buffer(65536);
  start_output(diagnostics, ByteSink{nullptr, discard});
  for (auto _ : state) {
    MemorySource source{&input, 0};
    start_reading(reader, ByteSource{&source, read_memory});
    start_output(out, ByteSink{nullptr, discard});
    benchmark::DoNotOptimize(
        convert_quote_file(reader, out, diagnostics, options, {2010, 6, 11}));
  }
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

void BM_IsValidPrice(benchmark::State& state) {
  const char* prices[] = {"40.10", "1234,567", "N.C.", "40.1055"};
  for (auto _ : state)
    for (const char* price : prices)
      benchmark::DoNotOptimize(is_valid_price(price));
  state.SetItemsProcessed(state.iterations() * 4);
}
BENCHMARK(BM_IsValidPrice);

void BM_TickerFromCode(benchmark::State& state) {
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
