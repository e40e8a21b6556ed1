// The fast checks and copies against the careful path, over every text of up
// to five bytes of the characters that matter to a value (and the
// apostrophe, which some write between thousands), placed as each
// price and as the volume of a daily line: the same verdict, the same
// message and the same record, or a fast check copied a rule wrongly.

#include <gtest/gtest.h>

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "quote_file_cases.h"

using namespace cotconv;
using namespace cotconv::quote_file_cases;

namespace {

constexpr std::string_view kAlphabet =
    "09., \xA0"
    "a;\"-'";
constexpr std::size_t kLongestText = 5;

// Every text of 0 to kLongestText bytes over kAlphabet.
std::vector<std::string> all_texts() {
  std::vector<std::string> texts{""};
  for (std::size_t from = 0; texts.back().size() < kLongestText;) {
    const std::size_t to = texts.size();
    for (std::size_t i = from; i < to; ++i)
      for (const char c : kAlphabet) texts.push_back(texts[i] + c);
    from = to;
  }
  return texts;
}

// A daily line whose field `field` (2 to 6: the four prices, the volume)
// is `text`.
std::string daily_line(std::size_t field, std::string_view text) {
  std::array<std::string_view, 7> fields = {
      "FR0000120271", "NOM", "40.10", "40,55", "39.80", "40.20", "1234567"};
  fields[field] = text;
  std::string line;
  for (const std::string_view f : fields) {
    if (!line.empty()) line += ';';
    line += f;
  }
  return line + "\r\n";
}

// The pieces of `text` that each end with `end`.
std::vector<std::string_view> pieces(std::string_view text,
                                     std::string_view end) {
  std::vector<std::string_view> found;
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t stop = text.find(end, at);
    const std::size_t next =
        stop == std::string_view::npos ? text.size() : stop + end.size();
    found.push_back(text.substr(at, next - at));
    at = next;
  }
  return found;
}

// Compares two outputs piece by piece, naming the first that differs; a
// whole-text comparison would print megabytes.
void expect_same_pieces(std::string_view careful, std::string_view fast,
                        std::string_view end) {
  const std::vector<std::string_view> a = pieces(careful, end);
  const std::vector<std::string_view> b = pieces(fast, end);
  for (std::size_t i = 0; i < std::min(a.size(), b.size()); ++i)
    if (a[i] != b[i]) {
      ADD_FAILURE() << "piece " << i << ": careful \"" << a[i] << "\", fast \""
                    << b[i] << "\"";
      return;
    }
  EXPECT_EQ(a.size(), b.size());
}

TEST(ValueAgreement, EveryShortTextAsEachPriceAndTheVolume) {
  const std::vector<std::string> texts = all_texts();
  constexpr std::array<const char*, 5> kNames = {"open", "high", "low", "close",
                                                 "volume"};
  for (std::size_t field = 2; field <= 6; ++field) {
    SCOPED_TRACE(kNames[field - 2]);
    std::string input;
    for (const std::string& text : texts) input += daily_line(field, text);
    ConversionOptions careful = daily();
    careful.hot_path = HotPath::Careful;
    const Converted reference = convert(MemorySource{input}, careful);
    // Each path the build has; one the processor lacks takes the fastest it
    // has, tried again.
    for (const HotPath path : {HotPath::Plain, HotPath::Sse2, HotPath::Avx2}) {
      SCOPED_TRACE(static_cast<int>(path));
      ConversionOptions fast = daily();
      fast.hot_path = path;
      const Converted tried = convert(MemorySource{input}, fast);
      EXPECT_EQ(tried.outcome, reference.outcome);
      expect_same_pieces(reference.diagnostics, tried.diagnostics, "\n");
      expect_same_pieces(reference.output, tried.output, "\r\n");
    }
    // The texts do reach both verdicts.
    EXPECT_NE(reference.diagnostics, "");
    EXPECT_GT(reference.output.size(), 100000u);
  }
}

}  // namespace
