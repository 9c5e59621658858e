// A small deterministic generator (splitmix64) for the tests that compare
// two ways of doing one thing on many generated inputs.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>

class Random {
 public:
  explicit Random(std::uint64_t seed) : state_(seed) {}
  std::uint64_t Next() {
    std::uint64_t z = (state_ += 0x9E3779B97F4A7C15ULL);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ULL;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBULL;
    return z ^ (z >> 31);
  }
  int Below(int bound) {
    return static_cast<int>(Next() % static_cast<std::uint64_t>(bound));
  }
  bool OneIn(int chance) { return Below(chance) == 0; }
  template <typename T, std::size_t N>
  const T& Pick(const T (&items)[N]) {
    return items[Below(static_cast<int>(N))];
  }
  char PickChar(const char* alphabet) {
    return alphabet[Below(static_cast<int>(std::strlen(alphabet)))];
  }

 private:
  std::uint64_t state_;
};

// How many random cases a differential test runs: `defaultCount`, or the
// number PLANCOPY_DIFFERENTIAL_CASES gives for a longer run.
inline long RandomCaseCount(long defaultCount) {
  const char* setting = std::getenv("PLANCOPY_DIFFERENTIAL_CASES");
  if (setting == nullptr) return defaultCount;
  char* end;
  const long count = std::strtol(setting, &end, 10);
  return (end != setting && *end == '\0' && count >= 0) ? count : defaultCount;
}
