// The memory the library index takes, through the built program: a library
// of the shortest names a megabyte can hold the most of, read to its end.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "binary_runner.h"

namespace {

// Every name of four letters or digits, then names of five, no size line
// (23 MB), and a drawing whose one part the library lacks: the lookup
// remembers all 3.2 million names. A few MiB go to the program itself and
// its buffers; each name may take 32 bytes beyond them.
TEST(IndexMemory, ShortNamesTakeAtMost32BytesEachPast8MiB) {
  // The address sanitizer's shadow memory and guard zones would count in
  // the peak.
  if (UnderAddressSanitizer()) GTEST_SKIP() << "an instrumented build";
  const long kNames = 3200000;
  ScratchDir dir;
  std::string command = std::string(PLANCOPY_GENERATE_NAMES) + " tiny " +
                        dir.File("tiny") + " " + std::to_string(kNames);
  ASSERT_EQ(std::system(command.c_str()), 0) << command;

  RunResult run = RunPlancopy(dir, {"tiny", "out", "tiny"});
  ASSERT_EQ(run.status, 0) << run.errors;
  // The part is looked up to the library's end.
  EXPECT_NE(run.output.find("comp MISSING non trouve"), std::string::npos)
      << run.output;
  double bytesPerName = (static_cast<double>(run.peakKib) - 8192) * 1024 /
                        static_cast<double>(kNames);
  EXPECT_LE(bytesPerName, 32) << "peak " << run.peakKib << " KiB";
}

}  // namespace
