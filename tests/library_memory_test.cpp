// The memory a design's symbol libraries take, through the built program:
// a sheet's whole library goes once the last drawing naming it has taken
// its symbols.
#include <gtest/gtest.h>

#include <string>

#include "binary_runner.h"

namespace {

// A chain of drawings, each naming the next as its sheet, each with power
// symbols of its own: every library holds all the symbols below it.
void WriteChain(const ScratchDir& dir, int levels, int powers) {
  for (int level = 0; level < levels; ++level) {
    std::string drawing;
    if (level + 1 < levels) {
      drawing += "SHEET(1, 1, 1, 1, 'S', 's" + std::to_string(level + 1) +
                 ".sch'\n)\n";
    }
    for (int power = 0; power < powers; ++power) {
      drawing += "POWER(0.5, 0.5, 'L" + std::to_string(level) + "P" +
                 std::to_string(power) + "')\n";
    }
    dir.Write((level == 0 ? "top" : "s" + std::to_string(level)) + ".aex",
              drawing);
  }
  dir.Write("lib.src", "");
}

// Fifty levels of 300 names: the libraries written hold 380,000 symbols,
// 96 MB. Kept to the end, the whole libraries took some 25 MiB more than a
// drawing alone; freed, the peak stays some 3 MiB above it, most of it the
// symbols of each drawing waiting for its library.
TEST(LibraryMemory, ASheetsWholeLibraryGoesOnceItsLastParentHasTakenIt) {
  // The address sanitizer's shadow memory and guard zones would count in
  // the peak.
  if (UnderAddressSanitizer()) GTEST_SKIP() << "an instrumented build";
  ScratchDir one, chain;
  WriteChain(one, 1, 300);
  WriteChain(chain, 50, 300);
  RunResult alone = RunPlancopy(one, {"-m", "-r", "top", "top-out", "lib"});
  ASSERT_EQ(alone.status, 0) << alone.errors;
  RunResult run = RunPlancopy(chain, {"-m", "-r", "top", "out", "lib"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The top's library has the symbols of the chain's last drawing.
  EXPECT_NE(chain.Read("out-cache.lib").find("L49P299"), std::string::npos);
  EXPECT_LE(run.peakKib, alone.peakKib + 8 * 1024)
      << "a drawing alone " << alone.peakKib << " KiB";
}

}  // namespace
