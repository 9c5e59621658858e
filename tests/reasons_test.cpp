// Reasons on standard error and the check of standard output, through the
// built program: every file message gets its reason, in order when both
// streams go to one file, and a standard output that cannot be written
// fails the run without costing the destination.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

const std::string kConverted = std::string(kHeader) + "NoConn ~ 100 200\n";

struct Reasoned {
  const char* name;
  std::vector<std::string> arguments;
  std::string output;  // after the banner
  std::string errors;
};

// A folder with the drawing a.aex (a part the library lacks), the library
// c.src, the folders dir.aex and dir.src, full.sch linked to /dev/full and
// same.sch to the drawing.
void WriteFiles(const ScratchDir& dir) {
  dir.Write("a.aex", "NOCONN(0.1, 0.2)\nPART(0, 0, '1', 'X'\n)\n");
  dir.Write("c.src", "");
  ASSERT_EQ(mkdir(dir.File("dir.aex").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.File("dir.src").c_str(), 0700), 0);
  ASSERT_EQ(symlink("/dev/full", dir.File("full.sch").c_str()), 0);
  ASSERT_EQ(symlink("a.aex", dir.File("same.sch").c_str()), 0);
}

const Reasoned kCases[] = {
    {"a missing drawing",
     {"missing", "b", "c"},
     " missing.aex non trouve\n",
     "plancopy: missing.aex: No such file or directory\n"},
    {"a library that is a folder",
     {"a", "b", "dir"},
     " dir.src non trouve\n",
     "plancopy: dir.src: Is a directory\n"},
    {"a drawing that is a folder",
     {"dir", "b", "c"},
     " dir.aex non trouve\n",
     "plancopy: dir.aex: Is a directory\n"},
    {"a destination in a missing folder",
     {"a", "missing/b", "c"},
     " missing/b.sch impossible a creer\n",
     "plancopy: missing/b.sch: its folder missing/ does not exist\n"},
    {"a destination that is the drawing",
     {"a", "same", "c"},
     " same.sch impossible a creer\n",
     "plancopy: same.sch: is the same file as the drawing\n"},
    {"a full disk",
     {"a", "full", "c"},
     "NP\ncomp X non trouve\n full.sch impossible a ecrire\n",
     "plancopy: full.sch: No space left on device\n"},
    {"a missing component alone gets no reason",
     {"a", "b", "c"},
     "NP\ncomp X non trouve\n",
     ""},
    {"the usage line gets what is wrong",
     {"a", "b"},
     " usage plancopy source destination librairie (sans extension)\n",
     "plancopy: usage: 2 names given where three are needed: source "
     "destination library\n"},
};

TEST(Reasons, EachFileMessageGetsOneLineOnStandardError) {
  for (const Reasoned& test : kCases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir);
    RunResult run = RunPlancopy(dir, test.arguments);
    EXPECT_EQ(run.output, kBanner + test.output);
    EXPECT_EQ(run.errors, test.errors);
  }
}

// Standard output is flushed before each reason: "2>&1" shows the reason
// right below its message, and the messages keep their bytes.
TEST(Reasons, BothStreamsInOneFileShowEachReasonBelowItsMessage) {
  RunOptions together;
  together.errorsWithOutput = true;
  for (const Reasoned& test : kCases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir);
    RunResult run = RunPlancopy(dir, test.arguments, together);
    EXPECT_EQ(run.output, kBanner + test.output + test.errors);
  }
}

// A warning met in the middle of a drawing, while its progress letters'
// line is open, starts a line of its own where both streams go to one
// file; standard output alone keeps its bytes.
TEST(Reasons, AWarningAmongTheProgressLettersStartsItsOwnLine) {
  const std::string warning =
      "plancopy: sub-cache.lib: No such file or directory: its sheet is not "
      "converted yet (convert the sheets first, or use -r)\n";
  ScratchDir dir;
  dir.Write("a.aex",
            "POWER(1, 1, 'VCC')\nSHEET(1, 1, 1, 1, 'sub', 'sub.sch'\n)\n"
            "POWER(2, 1, 'GND')\n");
  dir.Write("c.src", "");
  RunResult apart = RunPlancopy(dir, {"-m", "a", "b", "c"});
  EXPECT_EQ(apart.output, std::string(kBanner) + "PwShPw");
  EXPECT_EQ(apart.errors, warning);
  RunOptions together;
  together.errorsWithOutput = true;
  RunResult run = RunPlancopy(dir, {"-m", "a", "b", "c"}, together);
  EXPECT_EQ(run.output, std::string(kBanner) + "PwSh\n" + warning + "Pw");
}

struct FailedOutput {
  const char* name;
  RunOptions options;
  const char* reason;
};

// The messages are lost, not the drawing: the destination is replaced.
TEST(StandardOutput, AFailedStandardOutputFailsTheRunButNotTheDestination) {
  RunOptions full, closedPipe;
  full.outputFile = "/dev/full";
  closedPipe.outputToClosedPipe = true;  // as "| head -c 1" leaves it
  const FailedOutput cases[] = {
      {"a full device", full, "No space left on device"},
      {"a pipe nobody reads", closedPipe, "Broken pipe"},
  };
  for (const FailedOutput& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
    dir.Write("c.src", "");
    dir.Write("b.sch", "old\n");
    RunResult run = RunPlancopy(dir, {"a", "b", "c"}, test.options);
    EXPECT_EQ(run.signal, 0);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.errors,
              std::string("plancopy: standard output: ") + test.reason + "\n");
    EXPECT_EQ(dir.Read("b.sch"), kConverted);
    EXPECT_EQ(dir.List(),
              std::vector<std::string>({"a.aex", "b.sch", "c.src"}));
  }
}

}  // namespace
