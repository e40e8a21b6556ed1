#include "convert/hot_path.h"

#include <string_view>

#include "convert/simd.h"

namespace cotconv {

HotPath usable_hot_path(HotPath wanted) {
#ifdef COTCONV_SSE2
  // What the processor reports, asked once and kept by the runtime. Not on
  // Windows: there the compiler does not align the stack for the 32-byte
  // values it may spill, and a spill would crash the program.
#ifdef _WIN32
  const bool avx2 = false;
#else
  const bool avx2 =
      __builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi2");
#endif
  switch (wanted) {
    case HotPath::Careful:
    case HotPath::Plain:
    case HotPath::Sse2:
      return wanted;
    case HotPath::Avx2:
    case HotPath::Best:
      break;
  }
  return avx2 ? HotPath::Avx2 : HotPath::Sse2;
#else
  return wanted == HotPath::Careful ? HotPath::Careful : HotPath::Plain;
#endif
}

HotPath hot_path_named(const char* name) {
  const std::string_view text = name != nullptr ? name : "";
  if (text == "careful") return HotPath::Careful;
  if (text == "plain") return HotPath::Plain;
  if (text == "sse2") return HotPath::Sse2;
  if (text == "avx2") return HotPath::Avx2;
  return HotPath::Best;
}

}  // namespace cotconv
