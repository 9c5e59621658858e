// The run as a user meets it: arguments, files, messages and exit status.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The text follows the banner directly on standard output, so its leading space is part of what
// the tests compare.
const char* const kUsage =
    " usage plancopy source destination librairie (sans extension)\n";

// Three arguments are the accepted count, so the cases sit on both sides of it: none to two, and
// four. The status is 1 here, whereas a file that cannot be opened gives 255.
TEST(Run, WrongArgumentCountPrintsUsageAndTouchesNothing) {
  const std::vector<std::vector<std::string>> counts = {
      {}, {"a"}, {"a", "b"}, {"a", "b", "c", "d"}};
  for (const auto& arguments : counts) {
    ScratchDir dir;
    // Both inputs exist, so a missing b.sch can only come from the argument count.
    dir.Write("a.aex", "WIRE(1, 1, 2, 2)\n");
    dir.Write("c.src", "");
    RunResult run = RunPlancopy(dir, arguments);
    EXPECT_EQ(run.status, 1);
    EXPECT_EQ(run.output, std::string(kBanner) + kUsage);
    EXPECT_FALSE(dir.Exists("b.sch"));
  }
}

TEST(Run, EmptySourceOrEndFirstWritesOnlyTheHeader) {
  // In the second source the WIRE comes after END() and must leave no trace in the result.
  for (const char* source : {"", "# nothing\n\nEND()\nWIRE(1, 1, 2, 2)\n"}) {
    ExpectConversion({source, source, "", ""});
  }
}

TEST(Run, NamesGetTheirExtensionsAndAnExistingDestinationIsReplaced) {
  ScratchDir dir;
  dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
  dir.Write("c.src", "");
  dir.Write("b.sch.sch", "old content that is longer than the new one\n");
  // The extension is appended even to a name that already ends in it: b.sch becomes b.sch.sch.
  RunResult run = RunPlancopy(dir, {"a", "b.sch", "c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "N");
  // Coordinates are scaled by 1000: 0.1 and 0.2 become 100 and 200.
  EXPECT_EQ(dir.Read("b.sch.sch"), std::string(kHeader) + "NoConn ~ 100 200\n");
}

struct OpeningFailure {
  const char* name;
  bool source, library;  // which inputs exist as files
  // A folder of the input's name: on Linux fopen can open one for reading, and only the first read
  // fails, yet the run must report it as not found.
  bool sourceIsDir, libraryIsDir;
  bool destinationDirMissing;  // destination "sub/b" in a missing folder
  const char* message;
};

// With both inputs missing only the source is named, which pins the order of the checks.
TEST(Run, OpeningFailuresReportTheFirstFileAndCreateNoDestination) {
  const OpeningFailure cases[] = {
      {"source missing", false, true, false, false, false,
       " a.aex non trouve\n"},
      {"both missing", false, false, false, false, false,
       " a.aex non trouve\n"},
      {"library missing", true, false, false, false, false,
       " c.src non trouve\n"},
      {"source is a folder", false, true, true, false, false,
       " a.aex non trouve\n"},
      {"library is a folder", true, false, false, true, false,
       " c.src non trouve\n"},
      {"destination folder missing", true, true, false, false, true,
       " sub/b.sch impossible a creer\n"},
  };
  for (const OpeningFailure& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    if (test.source) dir.Write("a.aex", "WIRE(1, 1, 2, 2)\n");
    if (test.library) dir.Write("c.src", "'X'\n1 1\n");
    if (test.sourceIsDir) {
      ASSERT_EQ(mkdir(dir.File("a.aex").c_str(), 0700), 0);
    }
    if (test.libraryIsDir) {
      ASSERT_EQ(mkdir(dir.File("c.src").c_str(), 0700), 0);
    }
    const char* destination = test.destinationDirMissing ? "sub/b" : "b";
    RunResult run = RunPlancopy(dir, {"a", destination, "c"});
    // An exit status of -1 reaches the parent as its low eight bits, 255.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, std::string(kBanner) + test.message);
    EXPECT_FALSE(dir.Exists("b.sch"));
    EXPECT_FALSE(dir.Exists("sub"));
  }
}

TEST(Run, AFailedWriteIsReportedAfterTheProgressLetters) {
  ScratchDir dir;
  dir.Write("a.aex", "WIRE(1, 1, 2, 2)\nPART(0, 0, '1', 'X'\n)\n");
  dir.Write("c.src", "");
  // Every write to /dev/full fails with "no space left", yet the drawing is still converted to its
  // end: W, P and the missing component come before the error.
  ASSERT_EQ(symlink("/dev/full", dir.File("b.sch").c_str()), 0);
  RunResult run = RunPlancopy(dir, {"a", "b", "c"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            std::string(kBanner) +
                "WP\ncomp X non trouve\n b.sch impossible a ecrire\n");
}

TEST(Run, NamesLongerThanAnyBufferAreLeftToTheSystem) {
  ScratchDir dir;
  // With its extension the name has 1104 bytes, beyond the 255 that Linux file systems usually
  // allow for one name.
  std::string longName(1100, 'n');
  dir.Write("c.src", "");
  RunResult run = RunPlancopy(dir, {longName, "b", "c"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            std::string(kBanner) + " " + longName + ".aex non trouve\n");

  // A name that fits the system but not 1024 bytes opens as usual.
  std::string folder = dir.File("");
  std::string nested;
  // Six folders of 200 letters and a slash make 1206 bytes: each name is within the system's
  // limit, as is the whole path.
  for (int i = 0; i < 6; ++i)
    nested += std::string(200, static_cast<char>('d' + i)) + "/";
  ASSERT_EQ(system(("mkdir -p '" + folder + nested + "'").c_str()), 0);
  dir.Write(nested + "a.aex", "JUNCTION(0.1, 0.2)\n");
  run = RunPlancopy(dir, {nested + "a", nested + "b", "c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(dir.Read(nested + "b.sch"),
            std::string(kHeader) + "Connection ~ 100 200\n");
}

}  // namespace
