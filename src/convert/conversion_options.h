#ifndef COTCONV_CONVERT_CONVERSION_OPTIONS_H
#define COTCONV_CONVERT_CONVERSION_OPTIONS_H

namespace cotconv {

// Which path takes the usual lines: the careful path alone, which looks at
// each field a character at a time and is the reference the tests hold the
// others to, or the fast checks and copies with one set of blocks (simd.h).
// Best is the fastest the processor runs; hot_path.h chooses.
enum class HotPath { Best, Careful, Plain, Sse2, Avx2 };

// What the conversion needs of the command line.
struct ConversionOptions {
  bool history_layout = false;  // option i
  bool with_period = true;      // option p turns it off
  bool x_prefix = false;        // option x
  HotPath hot_path = HotPath::Best;
};

}  // namespace cotconv

#endif
