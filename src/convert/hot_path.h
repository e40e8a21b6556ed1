#ifndef COTCONV_CONVERT_HOT_PATH_H
#define COTCONV_CONVERT_HOT_PATH_H

#include "convert/conversion_options.h"

namespace cotconv {

// The path `wanted` when this build and the processor have it; otherwise,
// and for Best, the fastest they have: AVX2 with BMI2 when the processor
// reports both (not on Windows), else SSE2 on x86-64, else the plain
// blocks. Never Best.
HotPath usable_hot_path(HotPath wanted);

// The path a test asks for by its name, as the environment's
// COTCONV_HOT_PATH gives it: "careful", "plain", "sse2" or "avx2"; Best for
// no name or any other. Users never set it.
HotPath hot_path_named(const char* name);

}  // namespace cotconv

#endif
