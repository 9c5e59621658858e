// Conversions on a real FAT file system, where DOS designs live: it knows
// no case, keeps no mode and makes no file without a name. Each test skips,
// saying why, where no FAT folder can be mounted.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/statvfs.h>

#include <csignal>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

// Every file and folder under a folder by its path from there: a file with
// its content, a folder with a slash after its name and no content.
using Tree = std::map<std::string, std::string>;

void AddTree(const Folder& folder, const std::string& below, Tree* tree) {
  for (const std::string& name : Folder::ListOf(folder.File(below))) {
    std::string path = below + name;
    struct stat status;
    if (lstat(folder.File(path).c_str(), &status) == 0 &&
        S_ISDIR(status.st_mode)) {
      (*tree)[path + "/"] = "";
      AddTree(folder, path + "/", tree);
    } else {
      (*tree)[path] = folder.Read(path);
    }
  }
}

Tree TreeOf(const Folder& folder) {
  Tree tree;
  AddTree(folder, "", &tree);
  return tree;
}

Names NamesOf(const Tree& tree) {
  Names names;
  for (const auto& entry : tree) names.push_back(entry.first);
  return names;
}

const std::string kLibrary = "'R'\n2 4\n'C'\n2 2\n'U1'\n4 4\n";

// Records enough to fill more than a cluster (2 KiB here): fusefat puts a
// write into a file's last, partly filled cluster at the wrong place, and
// a modern conversion writes its page line over its first lines once the
// drawing is read.
std::string FillingACluster() {
  std::string records;
  for (int i = 0; i < 130; ++i) records += "NOCONN(0.1, 0.2)\n";
  return records;
}

// A drawing a.aex and its library c.src.
void WriteDrawing(const Folder& dir) {
  dir.Write("a.aex",
            "POWER(1, 1, 'VCC')\nPART(2, 2, '1', 'R'\n)\n" + FillingACluster());
  dir.Write("c.src", kLibrary);
}

// The same, with a destination of some 50 KB.
void WriteLargeDrawing(const Folder& dir) {
  std::string drawing;
  for (int i = 0; i < 3000; ++i) drawing += "NOCONN(0.1, 0.2)\n";
  dir.Write("a.aex", drawing);
  dir.Write("c.src", kLibrary);
}

// A design as copied from a DOS disk, named in capitals: a top drawing
// whose sheets name a drawing beside it and one in a sub-folder.
void WriteDesign(const Folder& dir) {
  for (const char* folder : {"tree", "tree/IO", "out"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0) << folder;
  }
  dir.Write("tree/TOP.AEX",
            "SHEET(0.1, 0.1, 0.4, 0.3, 'cpu', 'CPU.SCH'\n)\n"
            "SHEET(1.1, 0.1, 0.4, 0.3, 'uart', 'IO\\UART.SCH'\n)\n"
            "POWER(1, 1, 'VCC')\nPART(2, 2, '1', 'R'\n)\n" +
                FillingACluster());
  dir.Write("tree/CPU.AEX",
            "POWER(1, 1, 'GND')\nPART(2, 2, '1', 'C'\n)\n" + FillingACluster());
  dir.Write("tree/IO/UART.AEX",
            "PART(2, 2, '1', 'U1'\n)\n" + FillingACluster());
  dir.Write("lib.src", kLibrary);
}

void WriteOld(const Folder& dir, const Names& names) {
  for (const std::string& name : names) dir.Write(name, "old\n");
}

const Names kDrawing = {"a", "b", "c"};
const Names kModernDrawing = {"-m", "a", "b", "c"};
const Names kDesign = {"-r", "tree/TOP", "out/top", "lib"};
const Names kModernDesign = {"-m", "-r", "tree/TOP", "out/top", "lib"};

const Names kDrawingFiles = {"b.sch"};
const Names kModernDrawingFiles = {"b-cache.lib", "b.sch"};
const Names kDesignFiles = {"out/CPU.sch", "out/IO/UART.sch", "out/top.sch"};
const Names kModernDesignFiles = {"out/CPU-cache.lib",     "out/CPU.sch",
                                  "out/IO/UART-cache.lib", "out/IO/UART.sch",
                                  "out/top-cache.lib",     "out/top.sch"};

const Names kDrawingTree = {"a.aex", "b.sch", "c.src"};
// A run for today's editor puts its library table beside the top.
const Names kModernDrawingTree = {"a.aex", "b-cache.lib", "b.sch", "c.src",
                                  "sym-lib-table"};
const Names kDesignTree = {
    "lib.src",     "out/",  "out/CPU.sch",  "out/IO/",  "out/IO/UART.sch",
    "out/top.sch", "tree/", "tree/CPU.AEX", "tree/IO/", "tree/IO/UART.AEX",
    "tree/TOP.AEX"};
const Names kModernDesignTree = {"lib.src",
                                 "out/",
                                 "out/CPU-cache.lib",
                                 "out/CPU.sch",
                                 "out/IO/",
                                 "out/IO/UART-cache.lib",
                                 "out/IO/UART.sch",
                                 "out/sym-lib-table",
                                 "out/top-cache.lib",
                                 "out/top.sch",
                                 "tree/",
                                 "tree/CPU.AEX",
                                 "tree/IO/",
                                 "tree/IO/UART.AEX",
                                 "tree/TOP.AEX"};

// A run on FAT gives the files and messages the same run gives in a usual
// folder, whether the files are new or replace old ones.
TEST(Fat, ARunGivesWhatItGivesInAUsualFolder) {
  const struct {
    const char* name;
    void (*write)(const Folder&);
    Names arguments;
    Names old;    // files there before the run
    Names files;  // every file and folder after it
  } cases[] = {
      {"a drawing", WriteDrawing, kDrawing, {}, kDrawingTree},
      {"a drawing over its old file", WriteDrawing, kDrawing, kDrawingFiles,
       kDrawingTree},
      {"a drawing and its library over their old files", WriteDrawing,
       kModernDrawing, kModernDrawingFiles, kModernDrawingTree},
      {"a design", WriteDesign, kDesign, {}, kDesignTree},
      {"a design over its old files", WriteDesign, kDesign, kDesignFiles,
       kDesignTree},
      {"a design and its libraries",
       WriteDesign,
       kModernDesign,
       {},
       kModernDesignTree},
      {"a design and its libraries over some old files",
       WriteDesign,
       kModernDesign,
       {"out/top.sch", "out/CPU-cache.lib"},
       kModernDesignTree},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FatFolder fat;
    if (!fat.why().empty()) GTEST_SKIP() << fat.why();
    ScratchDir usual;
    for (const Folder* dir : {static_cast<const Folder*>(&fat),
                              static_cast<const Folder*>(&usual)}) {
      test.write(*dir);
      WriteOld(*dir, test.old);
    }
    RunResult run = RunPlancopy(fat, test.arguments);
    RunResult expected = RunPlancopy(usual, test.arguments);
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(run.errors, expected.errors);
    Tree tree = TreeOf(fat);
    EXPECT_EQ(NamesOf(tree), test.files);
    EXPECT_EQ(tree, TreeOf(usual));
  }
}

// The calls of `log` that change a file's bytes where it stands, made on
// `path`.
Names WritesInPlace(const std::string& log, const std::string& path) {
  Names writes;
  for (const std::string& line : LinesOf(log)) {
    for (const char* kind : {"write ", "pwrite ", "ftruncate ", "fallocate "}) {
      if (line == kind + path) writes.push_back(line);
    }
  }
  return writes;
}

// FAT refuses every mode, so no new file can take an old one's mode: each
// old file still gives way to a finished copy renamed over it, and is never
// written where it stands.
TEST(Fat, OldFilesGiveWayToFinishedCopiesRenamedOverThem) {
  const struct {
    const char* name;
    void (*write)(const Folder&);
    Names arguments;
    Names old;
  } cases[] = {
      {"a drawing and its library", WriteDrawing, kModernDrawing,
       kModernDrawingFiles},
      {"a design and its libraries", WriteDesign, kModernDesign,
       kModernDesignFiles},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FatFolder fat;
    if (!fat.why().empty()) GTEST_SKIP() << fat.why();
    ScratchDir logs;
    test.write(fat);
    WriteOld(fat, test.old);
    RunResult run =
        RunPlancopy(fat, test.arguments,
                    WithFaults({"PLANCOPY_TEST_CALLS=" + logs.File("calls")}));
    if (!logs.Exists("calls"))
      GTEST_SKIP() << "the preload library did not load";
    EXPECT_EQ(run.status, 0) << run.errors;
    std::string calls = logs.Read("calls");
    for (const std::string& name : test.old) {
      SCOPED_TRACE(name);
      EXPECT_NE(calls.find(" -> " + name + "\n"), std::string::npos) << calls;
      EXPECT_EQ(WritesInPlace(calls, fat.File(name)), Names());
      EXPECT_NE(fat.Read(name), "old\n");
    }
  }
}

// Fills the file system of `dir` with the file `name`, leaving `room`
// bytes free.
void FillLeaving(const Folder& dir, const std::string& name, long room) {
  struct statvfs system;
  ASSERT_EQ(statvfs(dir.path().c_str(), &system), 0);
  long free = static_cast<long>(system.f_bavail * system.f_frsize);
  ASSERT_GT(free, room);
  std::ofstream(dir.File(name), std::ios::binary)
      << std::string(static_cast<std::size_t>(free - room), 'x');
}

// However the run ends early, the old files are whole and nothing the run
// made is left: the named new files it makes on FAT are removed.
TEST(Fat, AStoppedOrFailedRunLeavesEveryOldFileWhole) {
  const struct {
    const char* name;
    void (*write)(const Folder&);
    Names arguments;
    Names old;
    const char* fault;  // a setting of the preload library, or none
    long room;          // the bytes left free on the disk, or -1 for all
    const char* told;   // the file whose failure is told, or none when the
                        // run is stopped by SIGTERM
  } cases[] = {
      {"a drawing stopped at its first write", WriteDrawing, kModernDrawing,
       kModernDrawingFiles, "PLANCOPY_TEST_SIGNAL_AT=write", -1, nullptr},
      {"a design stopped at its first write", WriteDesign, kModernDesign,
       kModernDesignFiles, "PLANCOPY_TEST_SIGNAL_AT=write", -1, nullptr},
      {"a drawing whose write fails", WriteDrawing, kDrawing, kDrawingFiles,
       "PLANCOPY_TEST_FAIL=write:1:ENOSPC", -1, "b.sch"},
      {"a design whose last sheet fails to write", WriteDesign, kModernDesign,
       kModernDesignFiles, "PLANCOPY_TEST_FAIL=write:1:ENOSPC:/out/IO/", -1,
       "out/IO/UART.sch"},
      {"a drawing whose new file fails to sync", WriteDrawing, kDrawing,
       kDrawingFiles, "PLANCOPY_TEST_FAIL=fsync:1:EIO", -1, "b.sch"},
      {"a drawing whose new file fails to take its name", WriteDrawing,
       kDrawing, kDrawingFiles, "PLANCOPY_TEST_FAIL=rename:1:EIO", -1, "b.sch"},
      {"a drawing on a full disk", WriteLargeDrawing, kDrawing, kDrawingFiles,
       nullptr, 16384, "b.sch"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    FatFolder fat;
    if (!fat.why().empty()) GTEST_SKIP() << fat.why();
    ScratchDir logs;
    test.write(fat);
    WriteOld(fat, test.old);
    if (test.room >= 0) FillLeaving(fat, "filler", test.room);
    Tree before = TreeOf(fat);
    std::vector<std::string> settings = {"PLANCOPY_TEST_CALLS=" +
                                         logs.File("calls")};
    if (test.fault != nullptr) settings.push_back(test.fault);
    RunResult run = RunPlancopy(fat, test.arguments, WithFaults(settings));
    if (!logs.Exists("calls"))
      GTEST_SKIP() << "the preload library did not load";
    if (test.told == nullptr) {
      EXPECT_EQ(run.signal, SIGTERM) << run.errors;
    } else {
      EXPECT_EQ(run.status, 255);
      std::string told = std::string("plancopy: ") + test.told + ": ";
      EXPECT_EQ(run.errors.rfind(told, 0), 0u) << run.errors;
    }
    Tree after = TreeOf(fat);
    // The filler by its size alone: no megabytes in a failure's message.
    EXPECT_EQ(after["filler"].size(), before["filler"].size());
    before.erase("filler");
    after.erase("filler");
    EXPECT_EQ(after, before);
  }
}

// A real signal, while the drawing is still read from a pipe: the new file,
// which has a name on FAT, is gone and the old destination whole.
TEST(Fat, ASignalDuringTheConversionRemovesItsNamedNewFile) {
  FatFolder fat;
  if (!fat.why().empty()) GTEST_SKIP() << fat.why();
  ScratchDir pipe;
  ASSERT_EQ(symlink("/dev/stdin", pipe.File("a.aex").c_str()), 0);
  fat.Write("c.src", kLibrary);
  fat.Write("b.sch", "old\n");
  BackgroundRun run(fat, {pipe.File("a"), "b", "c"});
  run.Feed("NOCONN(0.1, 0.2)\n");  // and then the drawing waits for more
  ASSERT_TRUE(run.WaitForNewFile(fat));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait().signal, SIGTERM);
  EXPECT_EQ(fat.Read("b.sch"), "old\n");
  EXPECT_EQ(fat.List(), Names({"b.sch", "c.src"}));
}

// A DOS design names its drawings in any case, and FAT finds each under
// every spelling: a sheet naming a drawing already converted, in another
// case, is that drawing, converted once; one naming the top in another case
// is a cycle.
void ExpectEachDrawingOnceWhateverItsCase(bool useInodes) {
  FatFolder fat(useInodes);
  if (!fat.why().empty()) GTEST_SKIP() << fat.why();
  for (const char* folder : {"tree", "tree/IO", "out"}) {
    ASSERT_EQ(mkdir(fat.File(folder).c_str(), 0755), 0) << folder;
  }
  fat.Write("tree/TOP.AEX",
            "SHEET(0.1, 0.1, 0.4, 0.3, 'cpu', 'CPU.SCH'\n)\n"
            "SHEET(1.1, 0.1, 0.4, 0.3, 'uart', 'IO\\UART.SCH'\n)\n"
            "SHEET(2.1, 0.1, 0.4, 0.3, 'uart', 'io\\uart.sch'\n)\n");
  fat.Write("tree/CPU.AEX",
            "POWER(1, 1, 'GND')\n"
            "SHEET(0.1, 0.1, 0.4, 0.3, 'loop', 'TOP.SCH'\n)\n");
  fat.Write("tree/IO/UART.AEX", "PART(2, 2, '1', 'U1'\n)\n");
  fat.Write("lib.src", kLibrary);
  // The top named as it is typed on a system that knows no case.
  RunResult run = RunPlancopy(fat, {"-m", "-r", "tree/top", "out/top", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(kBanner) +
                            "tree/top.aex\nShShSh\n"
                            "tree/CPU.aex\nPwSh\n"
                            "tree/IO/UART.aex\nP\n");
  EXPECT_EQ(run.errors,
            "plancopy: out/TOP.sch: names a drawing converted above it: not "
            "converted again, named by a sheet of tree/CPU.aex\n"
            "plancopy: design: 3 drawings converted, 0 sheets whose drawing "
            "is missing, 0 parts the library lacks\n");
  // Nothing of the top's other sheets lies below CPU.SCH.
  EXPECT_EQ(fat.Read("out/CPU-cache.lib").find("DEF U1 "), std::string::npos);
}

// With its own inode numbers, fusefat shows a file as one under every
// spelling.
TEST(Fat, EachDrawingIsConvertedOnceWhateverItsCaseWithInodesKept) {
  ExpectEachDrawingOnceWhateverItsCase(true);
}

// Mounted as a user would, fusefat gives a file another inode number under
// each spelling: the names tell.
TEST(Fat, EachDrawingIsConvertedOnceWhateverItsCase) {
  ExpectEachDrawingOnceWhateverItsCase(false);
}

// The old tool's own files are never replaced: a DOS folder converted into
// itself, or two drawings whose files FAT takes as one, are refused before
// anything is written.
TEST(Fat, NoFileIsReplacedUnderAnotherSpelling) {
  FatFolder fat;
  if (!fat.why().empty()) GTEST_SKIP() << fat.why();
  {
    SCOPED_TRACE("a DOS folder into itself");
    ASSERT_EQ(mkdir(fat.File("dos").c_str(), 0755), 0);
    fat.Write("dos/TOP.AEX", "SHEET(0.1, 0.1, 0.4, 0.3, 'cpu', 'CPU.SCH'\n)\n");
    fat.Write("dos/CPU.AEX", "POWER(1, 1, 'GND')\n");
    fat.Write("dos/TOP.SCH", "the old tool's own\n");
    fat.Write("dos/CPU.SCH", "the old tool's own\n");
    fat.Write("dos/PARTS.SRC", kLibrary);
    Tree before = TreeOf(fat);
    RunResult run =
        RunPlancopy(fat, {"-m", "-r", "dos/TOP", "dos/TOP", "dos/PARTS"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output,
              std::string(kBanner) + " dos/TOP.sch impossible a creer\n");
    EXPECT_EQ(run.errors, "plancopy: dos/TOP.sch: would replace dos/TOP.SCH\n");
    EXPECT_EQ(TreeOf(fat), before);
  }
  {
    SCOPED_TRACE("two drawings, one file");
    ScratchDir sources;  // which keeps case
    sources.Write("top.aex",
                  "SHEET(0.1, 0.1, 0.4, 0.3, 'a', 'A.SCH'\n)\n"
                  "SHEET(1.1, 0.1, 0.4, 0.3, 'a', 'a.sch'\n)\n");
    sources.Write("A.aex", "POWER(1, 1, 'GND')\n");
    sources.Write("a.aex", "POWER(1, 1, 'VCC')\n");
    sources.Write("lib.src", kLibrary);
    ASSERT_EQ(mkdir(fat.File("out").c_str(), 0755), 0);
    Tree before = TreeOf(fat);
    RunResult run = RunPlancopy(
        fat, {"-r", sources.File("top"), "out/top", sources.File("lib")});
    EXPECT_EQ(run.status, 255);
    EXPECT_NE(run.output.find("\n out/a.sch impossible a creer\n"),
              std::string::npos)
        << run.output;
    EXPECT_EQ(run.errors,
              "plancopy: out/a.sch: is also a file of another drawing of the "
              "design\n");
    EXPECT_EQ(TreeOf(fat), before);
  }
}

}  // namespace
