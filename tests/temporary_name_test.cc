#include "platform/temporary_name.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace cotconv {
namespace {

TemporaryNames seeded_with(std::uint64_t seed) {
  TemporaryNames names;
  names.state = seed;
  names.seeded = true;
  return names;
}

// A run's temporary names: each one the enumeration passes over, and a new
// one at every draw, so that a name that is taken is left for another.
TEST(TemporaryNames, EveryDrawIsATemporaryNameOfItsOwn) {
  struct Case {
    const char* name;
    std::uint64_t seed;
  };
  const Case cases[] = {
      {"a seed of 0", 0},
      {"a seed of all ones", ~std::uint64_t{0}},
      {"an arbitrary seed", 0x0123456789ABCDEFu},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TemporaryNames names = seeded_with(c.seed);
    std::set<std::string> drawn;
    for (int i = 0; i < 1000; ++i) {
      const std::string name = next_temporary_name(names);
      EXPECT_TRUE(is_temporary_name(name)) << name;
      EXPECT_EQ(name.size(), std::string(".cotconv-0123456789.tmp").size());
      EXPECT_TRUE(drawn.insert(name).second) << name;
    }
  }
}

// Two runs at once draw from seeds of their own: their names differ.
TEST(TemporaryNames, TwoSeedsGiveTwoNames) {
  TemporaryNames first = seeded_with(1);
  TemporaryNames second = seeded_with(2);
  EXPECT_NE(next_temporary_name(first), next_temporary_name(second));
}

}  // namespace
}  // namespace cotconv
