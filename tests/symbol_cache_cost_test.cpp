// What the symbol library of --modern costs on drawings of many power
// symbols: time on names chosen to collide, memory on many names.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <string>

#include "binary_runner.h"

namespace {

// Writes NAME.aex, COUNT power symbols of plancopy_generate_names' `mode`,
// and an empty NAME.src into `dir`.
void GeneratePowers(const ScratchDir& dir, const std::string& mode,
                    const std::string& name, long count) {
  std::string command = std::string(PLANCOPY_GENERATE_NAMES) + " " + mode +
                        " " + dir.File(name) + " " + std::to_string(count);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;
}

// The shortest wall time of `runs` conversions of NAME with --modern, in
// seconds: on a busy machine the shortest is the least disturbed.
double BestTime(const ScratchDir& dir, const std::string& name, int runs) {
  double best = 1e9;
  for (int run = 0; run < runs; ++run) {
    auto start = std::chrono::steady_clock::now();
    RunResult result =
        RunPlancopy(dir, {"--modern", name, name + "-out", name});
    std::chrono::duration<double> took =
        std::chrono::steady_clock::now() - start;
    EXPECT_EQ(result.status, 0) << result.errors;
    best = std::min(best, took.count());
  }
  return best;
}

// Names that all share one value of the standard library's string hash:
// the cache hashes them under a key of the run's own.
TEST(SymbolCacheCost, NamesCollidingUnderStdHashCostAsMuchAsOrdinaryOnes) {
  const long count = 40000;
  ScratchDir dir;
  GeneratePowers(dir, "colliding-power", "colliding", count);
  GeneratePowers(dir, "ordinary-power", "ordinary", count);
  double ordinary = BestTime(dir, "ordinary", 3);
  // Unkeyed, these took some fifty times as long as the ordinary ones.
  double colliding = BestTime(dir, "colliding", 1);
  for (int run = 1; run < 3 && colliding > 3 * ordinary; ++run) {
    colliding = std::min(colliding, BestTime(dir, "colliding", 1));
  }
  EXPECT_LE(colliding, 3 * ordinary)
      << "colliding " << colliding << " s, ordinary " << ordinary << " s";
}

// Each symbol keeps what it writes, not its lines: the lines are made again
// as the library is written. The run's peak, as the system counts it for
// the child, against three times the drawing plus 8 MiB; a run on a drawing
// of one symbol shows what the program takes to start with.
TEST(SymbolCacheCost, ManyPowerNamesTakeLittleMoreMemoryThanTheirDrawing) {
  ScratchDir dir;
  GeneratePowers(dir, "ordinary-power", "few", 1);
  GeneratePowers(dir, "ordinary-power", "many", 200000);
  RunResult few = RunPlancopy(dir, {"--modern", "few", "few-out", "few"});
  ASSERT_EQ(few.status, 0) << few.errors;
  EXPECT_LE(few.peakKib, 8 * 1024);
  RunResult many = RunPlancopy(dir, {"--modern", "many", "many-out", "many"});
  ASSERT_EQ(many.status, 0) << many.errors;
  struct stat drawing;
  ASSERT_EQ(stat(dir.File("many.aex").c_str(), &drawing), 0);
  long drawingKib = static_cast<long>(drawing.st_size / 1024);
  EXPECT_LE(many.peakKib, 3 * drawingKib + 8 * 1024)
      << "drawing " << drawingKib << " KiB, starting " << few.peakKib << " KiB";
}

}  // namespace
