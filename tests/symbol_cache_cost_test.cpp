// What the symbol library of --modern costs on drawings of many power
// symbols: time on names chosen to collide, memory on many names.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "binary_runner.h"

namespace {

const char* const kNotMeasured =
    "the address sanitizer's own memory would count in the peak";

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
  if (UnderAddressSanitizer()) GTEST_SKIP() << kNotMeasured;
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

// A sub-sheet's cache is read a line at a time, and only what it brings is
// kept: neither a file without a line end nor one that says the same
// again and again takes memory as it grows.
TEST(SymbolCacheCost, ASubSheetCacheTakesMemoryForWhatItBringsOnly) {
  if (UnderAddressSanitizer()) GTEST_SKIP() << kNotMeasured;
  struct Case {
    const char* name;
    long long zeros;       // a sparse file of as many zero bytes, or
    std::string repeated;  // 32 MiB of this
    const char* errors;
  };
  const Case cases[] = {
      {"1 GiB of zeros", 1LL << 30, "",
       "plancopy: s-cache.lib: line longer than 65536 bytes: not a symbol "
       "library\n"},
      {"one definition again and again", 0,
       "DEF S U 0 40 Y Y 1 F N\nF0 \"U\" 0 0 50 H V C CNN\nDRAW\n"
       "S -50 50 50 -50 0 1 10 f\nENDDRAW\nENDDEF\n",
       ""},
  };
  ScratchDir start;
  GeneratePowers(start, "ordinary-power", "a", 1);
  RunResult small = RunPlancopy(start, {"--modern", "a", "b", "a"});
  ASSERT_EQ(small.status, 0) << small.errors;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    dir.Write("c.src", "");
    dir.Write("a.aex", "SHEET(0, 0, 1, 1, 'S', 's.sch'\n)\n");
    if (c.zeros > 0) {
      dir.Write("s-cache.lib", "");
      ASSERT_EQ(truncate(dir.File("s-cache.lib").c_str(), c.zeros), 0);
    } else {
      std::string chunk;
      while (chunk.size() < 64 * 1024) chunk += c.repeated;
      std::FILE* file = std::fopen(dir.File("s-cache.lib").c_str(), "w");
      ASSERT_NE(file, nullptr);
      for (int i = 0; i < 512; ++i) std::fputs(chunk.c_str(), file);
      ASSERT_EQ(std::fclose(file), 0);
    }
    RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_LE(run.peakKib, small.peakKib + 4 * 1024)
        << "starting " << small.peakKib << " KiB";
  }
}

}  // namespace
