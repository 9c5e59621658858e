// A whole design in one run (-r), through the built program: which drawings
// are converted and in what order, what is told, and that no file of the
// design is replaced unless all of them are.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

// Has entries for R, C and U1 but none for X, which tree/IO/SUB.aex also places. That gap is what
// produces the "comp X non trouve" line and the "1 part the library lacks" in the first test.
const std::string kLibrary = "'R'\n2 4\n'C'\n2 2\n'U1'\n4 4\n";

// Five drawings over three levels, named as on DOS disks: a top drawing in
// capitals, a sheet in a folder named with a backslash, one named without
// extension, a sheet named twice, and a cycle back to the top.
void WriteDesign(const ScratchDir& dir) {
  // mkdir makes one level at a time, so tree must come before tree/IO. There is no out/IO here: a
  // run with -r has to make that folder itself.
  ASSERT_EQ(mkdir(dir.File("tree").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("tree/IO").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  // The order of the sheets fixes the order of conversion the tests expect. 'CPU.SCH' leads to
  // CPU.AEX and 'cpu.sch' to cpu.aex, two different drawings, and the doubled backslash is a
  // single one in the file.
  dir.Write("tree/TOP.AEX",
            "SHEET(0.1, 0.1, 0.4, 0.3, 'cpu', 'CPU.SCH'\n"
            "NET(-0.1, 0.2, 'CLK', 'INPUT')\n)\n"
            "SHEET(1.1, 0.1, 0.4, 0.3, 'uart', 'IO\\UART.SCH'\n)\n"
            "SHEET(2.1, 0.1, 0.4, 0.3, 'clk', 'clock'\n)\n"
            "SHEET(3.1, 0.1, 0.4, 0.3, 'cpu again', 'cpu.sch'\n)\n"
            "POWER(1, 1, 'VCC')\nPART(2, 2, '1', 'R'\n)\n");
  // The sheet 'TOP.SCH' closes the cycle: it must give a warning and not a second conversion of
  // the top.
  dir.Write("tree/CPU.AEX",
            "POWER(1, 1, 'GND')\nPART(2, 2, '1', 'C'\n)\n"
            "SHEET(0.1, 0.1, 0.4, 0.3, 'loop', 'TOP.SCH'\n)\n");
  // Differs from CPU.AEX in letter case only, so the design needs a file system that tells the
  // cases apart; elsewhere this write would replace the drawing above.
  dir.Write("tree/cpu.aex", "NOCONN(0.1, 0.1)\n");
  // 'SUB.SCH' is given without a folder, yet the drawing meant is tree/IO/SUB.aex: a sheet's name
  // counts from the folder of the drawing that holds it.
  dir.Write("tree/IO/UART.aex",
            "PART(2, 2, '1', 'U1'\n)\n"
            "SHEET(0.1, 0.1, 0.4, 0.3, 'sub', 'SUB.SCH'\n)\n");
  dir.Write("tree/IO/SUB.aex",
            "PART(2, 2, '1', 'R'\n)\nPART(3, 3, '1', 'X'\n)\n");
  dir.Write("tree/clock.aex", "POWER(1, 1, '+5V')\n");
  dir.Write("lib.src", kLibrary);
}

const Names kDesignFiles = {"CPU.sch", "IO", "clock.sch", "cpu.sch", "top.sch"};
const Names kModernFiles = {"CPU-cache.lib",   "CPU.sch",       "IO",
                            "clock-cache.lib", "clock.sch",     "cpu-cache.lib",
                            "cpu.sch",         "sym-lib-table", "top-cache.lib",
                            "top.sch"};

TEST(Design, ConvertsEveryDrawingOnceDepthFirstAfterTheDrawingThatNamesIt) {
  ScratchDir dir;
  WriteDesign(dir);
  RunResult run = RunPlancopy(dir, {"-m", "-r", "tree/TOP", "out/top", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), kModernFiles);
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out/IO")),
            Names({"SUB-cache.lib", "SUB.sch", "UART-cache.lib", "UART.sch"}));
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "tree/TOP.AEX\nShShShShPwP\n"
                            "tree/CPU.AEX\nPwPSh\n"
                            "tree/IO/UART.aex\nPSh\n"
                            "tree/IO/SUB.aex\nPP\n"
                            "comp X non trouve\n\n"
                            "tree/clock.aex\nPw\n"
                            "tree/cpu.aex\nN\n");
  EXPECT_EQ(run.errors,
            "plancopy: out/TOP.sch: names a drawing converted above it: not "
            "converted again, named by a sheet of tree/CPU.AEX\n"
            "plancopy: design: 6 drawings converted, 0 sheets whose drawing "
            "is missing, 1 part the library lacks\n");
}

// `drawing` with the component lines that name their symbol by `from`'s
// library named by `to`'s.
std::string Renamed(const std::string& drawing, const std::string& from,
                    const std::string& to) {
  std::string renamed;
  for (const std::string& line : LinesOf(drawing)) {
    bool named = line.rfind("L " + from + ":", 0) == 0;
    renamed += (named ? "L " + to + line.substr(2 + from.size()) : line) + "\n";
  }
  return renamed;
}

// Converted alone, bottom-up, each drawing gives the same files: -r
// changes what is converted and when, never how, but that every sheet
// names its symbols by the top's library, which holds them all.
TEST(Design, EachDrawingIsWhatItsOwnConversionGives) {
  ScratchDir together, alone;
  WriteDesign(together);
  WriteDesign(alone);
  ASSERT_EQ(mkdir(alone.File("out/IO").c_str(), 0755), 0);
  ASSERT_EQ(
      RunPlancopy(together, {"-m", "-r", "tree/TOP", "out/top", "lib"}).status,
      0);
  const std::vector<Names> bottomUp = {
      {"tree/CPU", "out/CPU"},         {"tree/IO/SUB", "out/IO/SUB"},
      {"tree/IO/UART", "out/IO/UART"}, {"tree/clock", "out/clock"},
      {"tree/cpu", "out/cpu"},         {"tree/TOP", "out/top"}};
  for (const Names& names : bottomUp) {
    ASSERT_EQ(RunPlancopy(alone, {"-m", names[0], names[1], "lib"}).status, 0);
  }
  for (const Names& names : bottomUp) {
    SCOPED_TRACE(names[1]);
    std::string nickname = names[1].substr(names[1].rfind('/') + 1);
    EXPECT_EQ(together.Read(names[1] + ".sch"),
              Renamed(alone.Read(names[1] + ".sch"), nickname, "top"));
    EXPECT_EQ(together.Read(names[1] + "-cache.lib"),
              alone.Read(names[1] + "-cache.lib"));
  }
  // The top's library holds what lies below.
  std::string top = together.Read("out/top-cache.lib");
  for (const char* name : {"GND", "C", "U1", "R", "+5V", "VCC"}) {
    EXPECT_NE(top.find(std::string("DEF ") + name + " "), std::string::npos)
        << name;
  }
}

// With --modern a sheet's file is its text cleaned as every name is, a CR
// inside as "_" and the line end of a missing closing quote left out: the
// sheet record names that file, the run writes it from the drawing of that
// name, and every sheet names its symbols by the top's library.
TEST(Design, ASheetFileWithACarriageReturnIsTheFileItsRecordNames) {
  ScratchDir dir;
  dir.Write("top.aex",
            "SHEET(0.1, 0.1, 0.4, 0.3, 'S', 'c\rpu.SCH'\n)\n"
            "SHEET(1.1, 0.1, 0.4, 0.3, 'T', 'io\r\n)\n"
            "POWER(1, 1, 'VCC')\n");
  dir.Write("c_pu.aex",
            "POWER(1, 1, 'GND')\nSHEET(0.1, 0.1, 0.4, 0.3, 'D', 'de\rep'\n)\n");
  dir.Write("de_ep.aex", "POWER(1, 1, '+5V')\n");
  dir.Write("io.aex", "POWER(1, 1, 'IO')\n");
  dir.Write("lib.src", "");
  RunResult run = RunPlancopy(dir, {"-m", "-r", "top", "my top", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  // No file name holds a CR.
  EXPECT_EQ(dir.List(),
            Names({"c_pu-cache.lib", "c_pu.aex", "c_pu.sch", "de_ep-cache.lib",
                   "de_ep.aex", "de_ep.sch", "io-cache.lib", "io.aex", "io.sch",
                   "lib.src", "my top-cache.lib", "my top.sch", "sym-lib-table",
                   "top.aex"}));
  std::vector<std::string> named;
  for (const std::string& line :
       LinesOf(dir.Read("my top.sch") + dir.Read("c_pu.sch"))) {
    if (line.rfind("F1 ", 0) == 0) named.push_back(line);
  }
  EXPECT_EQ(named, Names({"F1 \"c_pu.sch\" 60", "F1 \"io.sch\" 60",
                          "F1 \"de_ep.sch\" 60"}));
  const std::vector<Names> symbols = {
      {"my top", "VCC"}, {"c_pu", "GND"}, {"de_ep", "+5V"}, {"io", "IO"}};
  for (const Names& sheet : symbols) {
    std::string line = "L my_top:" + sheet[1] + " #" + sheet[1] + "?";
    EXPECT_NE(dir.Read(sheet[0] + ".sch").find("\n" + line + "\n"),
              std::string::npos)
        << sheet[0];
  }
}

TEST(Design, TheOptionsComeInAnyOrderAndWithoutModernNoLibrary) {
  ScratchDir first, second, plain;
  // Goes through pointers, since a braced list of the folders themselves would have to copy them.
  for (const ScratchDir* dir : {&first, &second, &plain}) WriteDesign(*dir);
  ASSERT_EQ(
      RunPlancopy(first, {"-r", "-m", "tree/TOP", "out/top", "lib"}).status, 0);
  ASSERT_EQ(RunPlancopy(second, {"--modern", "--recursive", "tree/TOP",
                                 "out/top", "lib"})
                .status,
            0);
  for (const std::string& name : kModernFiles) {
    // IO is a folder and has no content to read, so the files inside it are not compared here.
    if (name == "IO") continue;
    EXPECT_EQ(first.Read("out/" + name), second.Read("out/" + name)) << name;
  }
  ASSERT_EQ(RunPlancopy(plain, {"-r", "tree/TOP", "out/top", "lib"}).status, 0);
  // The same drawings as with -m, but no -cache.lib beside any of them.
  EXPECT_EQ(ScratchDir::ListOf(plain.File("out")), kDesignFiles);
  EXPECT_EQ(ScratchDir::ListOf(plain.File("out/IO")),
            Names({"SUB.sch", "UART.sch"}));
}

TEST(Design, WithoutTheOptionOnlyTheTopIsConverted) {
  ScratchDir dir;
  WriteDesign(dir);
  EXPECT_EQ(RunPlancopy(dir, {"tree/TOP", "out/top", "lib"}).status, 0);
  // No IO folder either: the sheets are not followed at all.
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names({"top.sch"}));
}

// Sheets that are not converted: their records are written, a warning
// tells why, and the rest of the design is converted.
TEST(Design, SheetsThatAreNotConvertedAreToldAndPassedOver) {
  // Only a drawing that does not exist counts as missing; one outside the folder or already being
  // converted gives a warning and a count of 0. In the second case the escape character of the
  // name must reach the terminal as a question mark. The field counts holds the summary up to the
  // missing sheets, and the check adds the rest.
  const struct {
    const char* name;
    std::string sheet;
    std::string warning;
    const char* counts;
  } cases[] = {
      {"a missing drawing", "clock",
       "tree/clock.aex: No such file or directory, named by a sheet of "
       "tree/TOP.AEX",
       "1 drawing converted, 1 sheet whose drawing is missing"},
      {"a missing drawing whose name holds a terminal command", "clock\x1b[2J",
       "tree/clock?[2J.aex: No such file or directory, named by a sheet of "
       "tree/TOP.AEX",
       "1 drawing converted, 1 sheet whose drawing is missing"},
      {"a folder above", "..\\up.sch",
       "../up.sch: lies outside the design's folder: not converted, named by "
       "a sheet of tree/TOP.AEX",
       "1 drawing converted, 0 sheets whose drawing is missing"},
      {"an absolute name", "/etc/up.sch",
       "/etc/up.sch: lies outside the design's folder: not converted, named "
       "by a sheet of tree/TOP.AEX",
       "1 drawing converted, 0 sheets whose drawing is missing"},
      {"the drawing itself", "TOP.SCH",
       "out/TOP.sch: names a drawing converted above it: not converted "
       "again, named by a sheet of tree/TOP.AEX",
       "1 drawing converted, 0 sheets whose drawing is missing"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("tree").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    dir.Write("up.aex", "NOCONN(0.1, 0.1)\n");
    dir.Write("tree/TOP.AEX",
              "SHEET(0.1, 0.1, 0.4, 0.3, 's', '" + test.sheet + "'\n)\n");
    dir.Write("lib.src", "");
    RunResult run = RunPlancopy(dir, {"-r", "tree/TOP", "out/top", "lib"});
    EXPECT_EQ(run.status, 0);
    // Compares the whole error output: one warning, then the summary, and nothing else.
    EXPECT_EQ(run.errors, "plancopy: " + test.warning + "\nplancopy: design: " +
                              test.counts + ", 0 parts the library lacks\n");
    EXPECT_NE(dir.Read("out/top.sch").find("$Sheet"), std::string::npos);
    EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names({"top.sch"}));
    // Shows that nothing was written outside out: no up.sch has appeared beside up.aex.
    EXPECT_EQ(dir.List(), Names({"lib.src", "out", "tree", "up.aex"}));
  }
}

// The list of names catches new files, leftovers and an out/IO that was not removed; the contents
// catch an old file that was replaced. It relies on the caller having written "old" to both files
// before the run.
bool HoldsOnlyOldFiles(const ScratchDir& dir) {
  return ScratchDir::ListOf(dir.File("out")) == Names({"CPU.sch", "top.sch"}) &&
         dir.Read("out/CPU.sch") == "old\n" &&
         dir.Read("out/top.sch") == "old\n";
}

// However late a failure comes, no file of the design is replaced, the
// folders made for it are gone, and nothing is left behind.
TEST(Design, AFailureAnywhereReplacesNoFileOfTheDesign) {
  const struct {
    const char* name;
    const char* unreadable;  // linked to a file that fails to read
    const char* link;        // what it is linked to
    long fileSizeLimit;
    std::string output;  // its last line
  } cases[] = {
      {"a sheet's drawing that fails to read", "tree/IO/SUB.aex",
       "/proc/self/mem", -1, " tree/IO/SUB.aex impossible a lire"},
      // It exists: it is no missing drawing.
      {"a sheet's drawing that cannot be reached", "tree/IO/SUB.aex", "SUB.aex",
       -1, " tree/IO/SUB.aex impossible a lire"},
      {"only the top's file too large", nullptr, nullptr, 600,
       "ShShShShPwP out/top.sch impossible a ecrire"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteDesign(dir);
    dir.Write("out/CPU.sch", "old\n");
    dir.Write("out/top.sch", "old\n");
    if (test.unreadable != nullptr) {
      ASSERT_EQ(unlink(dir.File(test.unreadable).c_str()), 0);
      ASSERT_EQ(symlink(test.link, dir.File(test.unreadable).c_str()), 0);
    }
    RunOptions options;
    options.fileSizeLimit = test.fileSizeLimit;
    RunResult run =
        RunPlancopy(dir, {"-m", "-r", "tree/TOP", "out/top", "lib"}, options);
    EXPECT_EQ(run.status, 255);
    std::vector<std::string> lines = LinesOf(run.output);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back(), test.output) << run.output;
    EXPECT_TRUE(HoldsOnlyOldFiles(dir)) << run.output;
    if (test.unreadable != nullptr) {
      // Told once, for the drawing that failed.
      std::string reason = std::string("plancopy: ") + test.unreadable + ":";
      std::size_t first = run.errors.find(reason);
      EXPECT_NE(first, std::string::npos) << run.errors;
      EXPECT_EQ(run.errors.find(reason, first + 1), std::string::npos)
          << run.errors;
    }
  }
}

// Each drawing is read once, its sheets found as it is converted, and so
// is the library: both may be pipes.
TEST(Design, ADrawingAndALibraryThatAreNoRegularFilesAreReadOnce) {
  ScratchDir dir;
  ASSERT_EQ(symlink("/dev/stdin", dir.File("a.aex").c_str()), 0);
  ASSERT_EQ(symlink("/dev/stdin", dir.File("lib.src").c_str()), 0);
  RunResult run = RunPlancopy(dir, {"-r", "a", "b", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(kBanner) + "a.aex\n\n");
  EXPECT_EQ(dir.Read("b.sch"), kHeader);
}

// Found when the sheet is met: nothing is changed, and the
// folders made for the design are gone again.
TEST(Design, ASheetThatCannotBeWrittenIsRefusedFirst) {
  const struct {
    const char* name;
    bool folder;  // out/CPU.sch is a folder, else a link to a drawing
    std::string reason;
  } cases[] = {
      {"a link to a drawing of the design", false,
       "is the same file as a drawing of the design"},
      {"a folder", true, "Is a directory"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteDesign(dir);
    if (test.folder) {
      ASSERT_EQ(mkdir(dir.File("out/CPU.sch").c_str(), 0755), 0);
    } else {
      ASSERT_EQ(symlink("../tree/clock.aex", dir.File("out/CPU.sch").c_str()),
                0);
    }
    RunResult run = RunPlancopy(dir, {"-r", "tree/TOP", "out/top", "lib"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(LinesOf(run.output).back(), " out/CPU.sch impossible a creer");
    // Told as soon as it is found: before CPU.AEX is converted when it is
    // a folder, once clock.aex is found when it is a link to it.
    std::string reason = "plancopy: out/CPU.sch: " + test.reason + "\n";
    EXPECT_EQ(run.errors,
              test.folder ? reason
                          : "plancopy: out/TOP.sch: names a drawing converted "
                            "above it: not converted again, named by a sheet "
                            "of tree/CPU.AEX\n" +
                                reason);
    EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names({"CPU.sch"}));
    EXPECT_EQ(dir.Read("tree/clock.aex"), "POWER(1, 1, '+5V')\n");
  }
}

// A top naming a.sch and b.sch, each with a power symbol, and old files of
// all three.
void WriteTwoSheets(const ScratchDir& dir) {
  ASSERT_EQ(mkdir(dir.File("src").c_str(), 0755), 0);
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  dir.Write("src/top.aex",
            "SHEET(1, 1, 1, 1, 'A', 'a.sch'\n)\nSHEET(1, 2, 1, 1, 'B', "
            "'b.sch'\n)\n");
  dir.Write("src/a.aex", "POWER(0.5, 0.25, 'VA')\n");
  dir.Write("src/b.aex", "POWER(0.5, 0.25, 'VB')\n");
  dir.Write("lib.src", "");
  // b.sch, a-cache.lib and b-cache.lib are left out on purpose: the test below puts its links at
  // those names, and symlink fails on a name that exists.
  for (const char* name : {"out/top.sch", "out/a.sch", "out/top-cache.lib"}) {
    dir.Write(name, "old\n");
  }
}

// The top's folder is the fault when it does not exist: told first, before
// any sheet's folder is made.
TEST(Design, TheTopsMissingFolderIsToldFirst) {
  ScratchDir dir;
  WriteDesign(dir);
  RunResult run = RunPlancopy(dir, {"-m", "-r", "tree/TOP", "or/top", "lib"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            std::string(kBanner) + " or/top.sch impossible a creer\n");
  EXPECT_EQ(run.errors,
            "plancopy: or/top.sch: its folder or/ does not exist\n");
  EXPECT_FALSE(dir.Exists("or"));
}

// Files of the design that meet through links, and a device that fails at
// the end: refused before converting, or failed before any file is
// replaced.
TEST(Design, FilesThatMeetOrFailAtTheEndReplaceNothing) {
  // The first link leads to a file that exists, the second to one that does not exist yet, so
  // comparing existing files alone would miss it. /dev/full can be opened, but writing to it fails
  // with "No space left on device"; as b comes after a, that failure finds one sheet already
  // converted.
  const struct {
    const char* name;
    const char* link;
    const char* target;
    std::string reason;
  } cases[] = {
      {"a library linked to another drawing", "out/b-cache.lib", "a.sch",
       "plancopy: out/b-cache.lib: is also a file of another drawing of the "
       "design\n"},
      {"a library linked to another library", "out/a-cache.lib", "b-cache.lib",
       "plancopy: out/b-cache.lib: is also a file of another drawing of the "
       "design\n"},
      {"a drawing linked to a full device", "out/b.sch", "/dev/full",
       "plancopy: out/b.sch: No space left on device\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteTwoSheets(dir);
    ASSERT_EQ(symlink(test.target, dir.File(test.link).c_str()), 0);
    RunResult run = RunPlancopy(dir, {"-m", "-r", "src/top", "out/top", "lib"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.errors, test.reason);
    for (const char* name : {"out/top.sch", "out/a.sch", "out/top-cache.lib"}) {
      EXPECT_EQ(dir.Read(name), "old\n") << name;
    }
    for (const std::string& name : ScratchDir::ListOf(dir.File("out"))) {
      // rfind from position 0 can match only at the very start, so a result of 0 means the name
      // begins with .plancopy-, the mark of a temporary file left behind.
      EXPECT_NE(name.rfind(".plancopy-", 0), 0u) << name;
    }
  }
}

// Two spellings of one sheet's file: the library above takes the symbols
// this run converted, never a stale library on disk.
TEST(Design, EverySpellingOfASheetTakesItsLibraryFromTheRun) {
  // Only mid.aex uses the spelling under test; the top always names x.sch. The run therefore meets
  // the sheet under two names, except in the last case, where both are the same.
  for (const char* spelling : {"./x.sch", ".//X.SCH", "x.sch"}) {
    SCOPED_TRACE(spelling);
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("src").c_str(), 0755), 0);
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    dir.Write("src/top.aex",
              "SHEET(1, 1, 1, 1, 'X', 'x.sch'\n)\nSHEET(1, 2, 1, 1, 'M', "
              "'mid.sch'\n)\n");
    dir.Write("src/mid.aex",
              std::string("SHEET(1, 1, 1, 1, 'X', '") + spelling + "'\n)\n");
    dir.Write("src/x.aex", "POWER(0.5, 0.25, 'NEWPWR')\n");
    // A drawing of its own where letter case counts, for the spelling X.SCH. It has the same
    // symbol as x.aex, so the checks below hold for every spelling.
    dir.Write("src/X.aex", "POWER(0.5, 0.25, 'NEWPWR')\n");
    dir.Write("lib.src", "");
    const std::string stale = "DEF OLDSYM U 0 40 Y Y 1 F N\nENDDEF\n";
    // Old libraries wait under both letter cases, so reading either from disk would bring OLDSYM
    // into a library above.
    dir.Write("out/x-cache.lib", stale);
    dir.Write("out/X-cache.lib", stale);
    RunResult run = RunPlancopy(dir, {"-m", "-r", "src/top", "out/top", "lib"});
    EXPECT_EQ(run.status, 0) << run.errors;
    for (const char* name : {"out/mid-cache.lib", "out/top-cache.lib"}) {
      std::string library = dir.Read(name);
      EXPECT_NE(library.find("DEF NEWPWR "), std::string::npos) << name;
      EXPECT_EQ(library.find("OLDSYM"), std::string::npos) << name;
    }
  }
}

// A sheet is the file it writes: two names that reach one drawing, through
// a link of either kind, each get their file, the same one.
TEST(Design, TwoNamesOfOneDrawingWriteTwoFiles) {
  for (bool symbolic : {true, false}) {
    SCOPED_TRACE(symbolic ? "symbolic link" : "hard link");
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    dir.Write("top.aex",
              "SHEET(1, 1, 1, 1, 'a', 'A.SCH'\n)\n"
              "SHEET(1, 2, 1, 1, 'b', 'B.SCH'\n)\n");
    dir.Write("A.AEX", "POWER(0.5, 0.25, 'VCC')\n");
    int linked =
        symbolic ? symlink("A.AEX", dir.File("B.AEX").c_str())
                 : link(dir.File("A.AEX").c_str(), dir.File("B.AEX").c_str());
    ASSERT_EQ(linked, 0);
    dir.Write("lib.src", "");
    RunResult run = RunPlancopy(dir, {"-m", "-r", "top", "out/top", "lib"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(ScratchDir::ListOf(dir.File("out")),
              Names({"A-cache.lib", "A.sch", "B-cache.lib", "B.sch",
                     "sym-lib-table", "top-cache.lib", "top.sch"}));
    EXPECT_EQ(dir.Read("out/B.sch"), dir.Read("out/A.sch"));
    EXPECT_EQ(dir.Read("out/B-cache.lib"), dir.Read("out/A-cache.lib"));
    EXPECT_NE(run.errors.find("3 drawings converted, 0 sheets"),
              std::string::npos)
        << run.errors;
  }
}

// Each finished file is closed before the next drawing is converted.
TEST(Design, TwoThousandDrawingsTakeNoMoreThanTheUsualOpenFiles) {
  ScratchDir dir;
  std::string top;
  for (int i = 0; i < 2000; ++i) {
    std::string name = "s" + std::to_string(i);
    top += "SHEET(0, 0, 1, 1, '" + name + "', '" + name + ".sch'\n)\n";
    dir.Write(name + ".aex", "POWER(0, 0, 'P" + std::to_string(i) + "')\n");
  }
  dir.Write("top.aex", top);
  dir.Write("lib.src", "");
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  RunOptions options;
  options.openFileLimit = 1024;
  RunResult run =
      RunPlancopy(dir, {"-m", "-r", "top", "out/top", "lib"}, options);
  EXPECT_EQ(run.status, 0) << run.errors.substr(0, 200);
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")).size(), 4003u);
  std::string library = dir.Read("out/top-cache.lib");
  EXPECT_NE(library.find("DEF P1999 "), std::string::npos);
}

// A top drawing naming `sheets` sheets, each beside it (s1.sch...) or in a
// folder of its own (s1/x.sch...), and an old file at every destination
// under out/, the symbol libraries' too when `modern`: their names from
// there.
Names WriteWideDesign(const ScratchDir& dir, std::size_t sheets,
                      bool ownFolders, bool modern) {
  mkdir(dir.File("out").c_str(), 0755);
  Names drawings = {"top"};
  std::string top;
  for (std::size_t i = 1; i <= sheets; ++i) {
    std::string folder = "s" + std::to_string(i);
    std::string sheet = ownFolders ? folder + "/x" : folder;
    if (ownFolders) {
      mkdir(dir.File(folder).c_str(), 0755);
      mkdir(dir.File("out/" + folder).c_str(), 0755);
    }
    top += "SHEET(0, 0, 1, 1, '" + folder + "', '" + sheet + ".sch'\n)\n";
    dir.Write(sheet + ".aex", "POWER(0, 0, 'P" + std::to_string(i) + "')\n");
    drawings.push_back(sheet);
  }
  dir.Write("top.aex", top);
  dir.Write("lib.src", "");
  Names destinations;
  for (const std::string& drawing : drawings) {
    destinations.push_back(drawing + ".sch");
    if (modern) destinations.push_back(drawing + "-cache.lib");
  }
  for (const std::string& name : destinations)
    dir.Write("out/" + name, "old\n");
  return destinations;
}

std::size_t EntriesBelow(const std::string& folder) {
  std::size_t count = 0;
  for (const std::string& name : ScratchDir::ListOf(folder)) {
    std::string path = folder + "/" + name;
    struct stat status;
    if (lstat(path.c_str(), &status) == 0 && S_ISDIR(status.st_mode))
      count += EntriesBelow(path);
    ++count;
  }
  return count;
}

// The folders a run locked, as the preload library noted them: it needs a
// free descriptor to note a call, which the run leaves when it locks.
std::size_t FoldersLocked(const std::string& calls) {
  Names locked;
  for (const std::string& line : LinesOf(calls)) {
    if (line.rfind("flock ", 0) == 0 && line.find(" LOCK_EX") != line.npos)
      locked.push_back(line);
  }
  std::sort(locked.begin(), locked.end());
  return static_cast<std::size_t>(std::unique(locked.begin(), locked.end()) -
                                  locked.begin());
}

// The outputs held open without a name follow the limit: a design converts
// within it whatever its size, each folder it writes into locked, as long
// as the three standard streams, the two inputs, two files at a time and
// the folders fit; else it fails before any file changes.
TEST(Design, ConvertsWithinTheOpenFileLimitOrChangesNothing) {
  const struct {
    const char* name;
    std::size_t sheets;
    bool ownFolders;
    bool modern;
    long limit;
    const char* errors;  // of a run that fails, nullptr for one that does not
  } cases[] = {
      {"61 drawings in one folder, under 64", 60, false, false, 64, nullptr},
      {"61 drawings and their libraries in one folder, under 64", 60, false,
       true, 64, nullptr},
      {"31 drawings in folders of their own, under 48: less than 200 held "
       "files and 31 folders take",
       30, true, false, 48, nullptr},
      {"the same with their libraries", 30, true, true, 48, nullptr},
      {"7 descriptors and one for each of the 31 folders", 30, true, false, 38,
       nullptr},
      {"one fewer: the run fails before any file changes", 30, true, false, 37,
       "plancopy: out/s9/: Too many open files\n"},
      {"with the libraries, one more for the library table", 30, true, true, 39,
       nullptr},
      {"and one fewer", 30, true, true, 38,
       "plancopy: out/s9/: Too many open files\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    Names destinations =
        WriteWideDesign(dir, test.sheets, test.ownFolders, test.modern);
    RunOptions options = WithFaults({"PLANCOPY_TEST_CALLS=calls"});
    options.openFileLimit = test.limit;
    Names arguments = {"-r", "top", "out/top", "lib"};
    if (test.modern) arguments.insert(arguments.begin(), "-m");
    RunResult run = RunPlancopy(dir, arguments, options);
    bool completes = test.errors == nullptr;
    EXPECT_EQ(run.status, completes ? 0 : 255);
    EXPECT_EQ(run.errors,
              completes
                  ? "plancopy: design: " + std::to_string(test.sheets + 1) +
                        " drawings converted, 0 sheets whose drawing is "
                        "missing, 0 parts the library lacks\n"
                  : test.errors);
    Names old;
    for (const std::string& name : destinations) {
      if (dir.Read("out/" + name) == "old\n") old.push_back(name);
    }
    EXPECT_EQ(old, completes ? Names() : destinations);
    // No temporary file is left behind; the library table, when there is
    // one, is new.
    std::size_t folders = test.ownFolders ? test.sheets + 1 : 1;
    std::size_t table = test.modern && completes ? 1 : 0;
    EXPECT_EQ(EntriesBelow(dir.File("out")),
              destinations.size() + folders - 1 + table);
    // Where the preload library loads.
    if (dir.Exists("calls")) {
      EXPECT_EQ(FoldersLocked(dir.Read("calls")), completes ? folders : 0u);
    }
  }
}

// The library is opened and indexed once for the whole design, under a key
// of the run's own; a run's symbol libraries share one key of their own.
TEST(Design, EachRunDrawsItsOwnKeysAndReadsTheLibraryOnce) {
  std::vector<std::string> keys;
  for (int round = 0; round < 2; ++round) {
    ScratchDir dir;
    WriteDesign(dir);
    RunResult run = RunPlancopy(dir, {"-m", "-r", "tree/TOP", "out/top", "lib"},
                                WithFaults({"PLANCOPY_TEST_CALLS=calls"}));
    if (!dir.Exists("calls"))
      GTEST_SKIP() << "the preload library did not load";
    EXPECT_EQ(run.status, 0) << run.errors;
    std::vector<std::string> drawn, libraryCloses;
    for (const std::string& line : LinesOf(dir.Read("calls"))) {
      if (line.rfind("getrandom 16 ", 0) == 0) drawn.push_back(line);
      if (line.size() > 8 && line.compare(line.size() - 8, 8, "/lib.src") == 0)
        libraryCloses.push_back(line);
    }
    EXPECT_EQ(drawn.size(), 2u);
    EXPECT_EQ(libraryCloses.size(), 1u);
    keys.insert(keys.end(), drawn.begin(), drawn.end());
  }
  std::sort(keys.begin(), keys.end());
  EXPECT_EQ(std::unique(keys.begin(), keys.end()), keys.end());
  EXPECT_EQ(keys.size(), 4u);
}

// A name that comes from a drawing shows its control bytes as "?" on both
// streams, whatever is told of it.
TEST(Design, ANameFromADrawingReachesNoTerminalRaw) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  dir.Write("top.aex", "SHEET(1, 1, 1, 1, 'S', 'x\x1b[2J.sch'\n)\n");
  dir.Write("x\x1b[2J.aex", "NOCONN(0.1, 0.1)\n");
  dir.Write("lib.src", "");
  ASSERT_EQ(mkdir(dir.File("out/x\x1b[2J.sch").c_str(), 0755), 0);
  RunResult run = RunPlancopy(dir, {"-r", "top", "out/top", "lib"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(LinesOf(run.output).back(), " out/x?[2J.sch impossible a creer");
  EXPECT_EQ(run.errors, "plancopy: out/x?[2J.sch: Is a directory\n");
}

}  // namespace
