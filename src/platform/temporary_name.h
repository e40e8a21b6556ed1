#ifndef COTCONV_PLATFORM_TEMPORARY_NAME_H
#define COTCONV_PLATFORM_TEMPORARY_NAME_H

// The temporary names of both platforms, drawn from a run's seed: asking
// the system for random bytes at every file cost a batch of small files a
// call each, and bought nothing that the exclusive creation does not give.

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/platform.h"

namespace cotconv {

// The next name of `names`, already seeded: a dot first keeps it out of
// every mask that does not begin with a dot, and the extension of its own
// out of masks such as *.prn and *.txt. Ten letters and digits (one case:
// Windows names ignore it) keep runs at once apart, and a name left by a
// killed run from ever stopping a later one, where every process has the
// same id (a container's first process).
inline std::string next_temporary_name(TemporaryNames& names) {
  // splitmix64: a counter, mixed, whose draws do not repeat in a run; a
  // name that repeats all the same is only a taken name.
  names.state += 0x9E3779B97F4A7C15u;
  std::uint64_t mix = names.state;
  mix = (mix ^ mix >> 30) * 0xBF58476D1CE4E5B9u;
  mix = (mix ^ mix >> 27) * 0x94D049BB133111EBu;
  mix ^= mix >> 31;
  constexpr std::string_view kAlphabet = "abcdefghijklmnopqrstuvwxyz0123456789";
  std::string name = ".cotconv-";
  // 36 to the tenth power is below 2 to the 52nd: the ten letters take
  // distinct bits of the draw.
  for (int i = 0; i < 10; ++i) {
    name += kAlphabet[mix % kAlphabet.size()];
    mix /= kAlphabet.size();
  }
  return name + ".tmp";
}

// The name, without its directory, that the creation of a new output tries
// at its `attempt`-th try: the last name drawn first, when its output was
// renamed away, then new ones, since a name taken since, by a leftover or
// another run, is passed over as any other. `seed` gives the run's seed, asked
// once. The name handed out is no longer free.
inline const std::string& temporary_name_to_try(TemporaryNames& names,
                                                unsigned attempt,
                                                std::uint64_t (*seed)()) {
  if (!names.seeded) {
    names.state = seed();
    names.seeded = true;
  }
  if (attempt > 0 || !names.last_free) names.last = next_temporary_name(names);
  names.last_free = false;
  return names.last;
}

}  // namespace cotconv

#endif
