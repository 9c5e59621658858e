// Names as DOS meant them, through the built program: drawings and
// libraries copied from a DOS disk keep the case they had there, whatever
// case the command line or the sheets use.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

struct Respelled {
  const char* name;
  Names files;                // written before the run, each a drawing
  Names arguments;            // source destination library
  std::string notice;         // on standard error, once
  std::string convertedFrom;  // the drawing that was read
};

// One match is taken and told once; the files found as spelled are used as
// they always were, without a word.
TEST(DosNames, ANameIsMatchedWithoutCaseWhenNotFoundAsSpelled) {
  const Respelled cases[] = {
      {"the drawing in capitals",
       {"CLOCK.AEX", "lib.src"},
       {"clock", "out", "lib"},
       "plancopy: 'clock' read as CLOCK.AEX\n",
       "CLOCK.AEX"},
      {"a mixed-case extension",
       {"Clock.Aex", "lib.src"},
       {"clock", "out", "lib"},
       "plancopy: 'clock' read as Clock.Aex\n",
       "Clock.Aex"},
      {"the library",
       {"clock.aex", "PARTS.SRC"},
       {"clock", "out", "parts"},
       "plancopy: 'parts' read as PARTS.SRC\n",
       "clock.aex"},
      {"every part of a path",
       {"OLD/Disk/CLOCK.AEX", "lib.src"},
       {"old/disk/clock", "out", "lib"},
       "plancopy: 'old/disk/clock' read as OLD/Disk/CLOCK.AEX\n",
       "OLD/Disk/CLOCK.AEX"},
      {"a name given with its extension",
       {"CLOCK.AEX", "lib.src"},
       {"clock.aex", "out", "lib"},
       "plancopy: 'clock.aex' read as CLOCK.AEX\n",
       "CLOCK.AEX"},
      {"the capitals tried before any match",
       {"clock.AEX", "lib.src"},
       {"clock", "out", "lib"},
       "",
       "clock.AEX"},
  };
  for (const Respelled& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    for (const std::string& file : test.files) {
      for (std::size_t slash = file.find('/'); slash != std::string::npos;
           slash = file.find('/', slash + 1)) {
        mkdir(dir.File(file.substr(0, slash)).c_str(), 0755);
      }
      dir.Write(file, file == test.convertedFrom ? "NOCONN(0.1, 0.2)\n" : "");
    }
    RunResult run = RunPlancopy(dir, test.arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, test.notice);
    EXPECT_EQ(dir.Read("out.sch"), std::string(kHeader) + "NoConn ~ 100 200\n");
  }
}

TEST(DosNames, SeveralMatchesAreAnErrorThatNamesThem) {
  ScratchDir dir;
  dir.Write("CLOCK.AEX", "NOCONN(0.1, 0.2)\n");
  dir.Write("Clock.aex", "NOCONN(0.1, 0.2)\n");
  dir.Write("lib.src", "");
  RunResult run = RunPlancopy(dir, {"clock", "out", "lib"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output, std::string(kBanner) + " clock.aex non trouve\n");
  EXPECT_EQ(run.errors,
            "plancopy: clock.aex: matches CLOCK.AEX and Clock.aex without "
            "regard to case: name one of them\n");
  EXPECT_FALSE(dir.Exists("out.sch"));
}

// A DOS design copied as it was: capitals on disk, any case in the sheets.
void WriteDosDesign(const ScratchDir& dir) {
  ASSERT_EQ(mkdir(dir.File("IO").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  dir.Write("TOP.AEX",
            "SHEET(0.1, 0.1, 0.4, 0.3, 'clk', 'clock'\n)\n"
            "SHEET(1.1, 0.1, 0.4, 0.3, 'uart', 'io\\uart.sch'\n)\n"
            "SHEET(2.1, 0.1, 0.4, 0.3, 'clk', 'Clock.Sch'\n)\n");
  dir.Write("CLOCK.AEX", "POWER(1, 1, '+5V')\n");
  dir.Write("IO/UART.AEX", "NOCONN(0.1, 0.2)\n");
  dir.Write("LIB.SRC", "");
}

TEST(DosNames, ADesignsSheetsFindTheirDrawingsInAnyCase) {
  ScratchDir dir;
  WriteDosDesign(dir);
  RunResult run = RunPlancopy(dir, {"-r", "top", "out/top", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")),
            Names({"Clock.sch", "clock.sch", "io", "top.sch"}));
  EXPECT_TRUE(dir.Exists("out/io/uart.sch"));
  EXPECT_EQ(dir.Read("out/Clock.sch"), dir.Read("out/clock.sch"));
  EXPECT_EQ(run.errors,
            "plancopy: 'top' read as TOP.AEX\n"
            "plancopy: 'lib' read as LIB.SRC\n"
            "plancopy: 'clock' read as CLOCK.AEX\n"
            "plancopy: 'io\\uart.sch' read as IO/UART.AEX\n"
            "plancopy: design: 4 drawings converted, 0 sheets whose drawing "
            "is missing, 0 parts the library lacks\n");
}

// A sheet whose drawing matches twice, or whose folder cannot be listed,
// cannot be read: the design fails and no file is written.
TEST(DosNames, ASheetThatCannotBeMatchedFailsTheDesign) {
  {
    ScratchDir dir;
    WriteDosDesign(dir);
    dir.Write("Clock.aex", "");
    RunResult run = RunPlancopy(dir, {"-r", "TOP", "out/top", "LIB"});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find(" clock.aex impossible a lire\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("matches CLOCK.AEX and Clock.aex"),
              std::string::npos)
        << run.errors;
    EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names());
  }
  {
    SCOPED_TRACE("a loop of links matched without case");
    ScratchDir dir;
    WriteDosDesign(dir);
    dir.Write("TOP.AEX", "SHEET(0.1, 0.1, 0.4, 0.3, 'l', 'LOOP\\X.SCH'\n)\n");
    ASSERT_EQ(symlink("loop", dir.File("loop").c_str()), 0);
    RunResult run = RunPlancopy(dir, {"-r", "TOP", "out/top", "LIB"});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find(" LOOP/X.aex impossible a lire\n"),
              std::string::npos)
        << run.output;
    EXPECT_NE(run.errors.find("Too many levels of symbolic links"),
              std::string::npos)
        << run.errors;
  }
  std::string why;
  if (!CanRunUnprivileged(&why)) GTEST_SKIP() << why;
  ScratchDir dir;
  WriteDosDesign(dir);
  GiveToUnprivilegedUser(dir);
  ASSERT_EQ(chmod(dir.File("IO").c_str(), 0311), 0);  // searched, not listed
  RunOptions options;
  options.unprivileged = true;
  RunResult run = RunPlancopy(dir, {"-r", "TOP", "out/top", "LIB"}, options);
  ASSERT_EQ(chmod(dir.File("IO").c_str(), 0755), 0);
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.output.find(" io/uart.aex impossible a lire\n"),
            std::string::npos)
      << run.output;
  EXPECT_NE(run.errors.find("Permission denied"), std::string::npos)
      << run.errors;
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names());
}

}  // namespace
