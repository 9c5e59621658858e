// The library table beside a drawing for today's editor, through the built
// program: one more output of the run, shared by the runs into a folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "binary_runner.h"

namespace {

const std::string kTopEntry =
    "(lib (name \"top\")(type \"Legacy\")(uri \"${KIPRJMOD}/top-cache.lib\")"
    "(options \"\")(descr \"\"))";

std::string TableOf(const std::vector<std::string>& entries) {
  std::string table = "(sym_lib_table\n";
  for (const std::string& entry : entries) table += "  " + entry + "\n";
  return table + ")\n";
}

void WriteDrawings(const ScratchDir& dir) {
  dir.Write("a.aex", "POWER(1, 1, 'VCC')\nPART(2, 2, '1', 'R'\n)\n");
  dir.Write("lib.src", "'R'\n2 4\n");
}

// A design in folders gets one table, in the top's folder, naming the
// top's library: every sheet's components name it.
TEST(LibraryTableRun, ADesignGetsOneTableInTheTopsFolder) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  dir.Write("top.aex", "SHEET(1, 1, 1, 1, 'io', 'IO\\UART.SCH'\n)\n");
  ASSERT_EQ(mkdir(dir.File("IO").c_str(), 0755), 0);
  dir.Write("IO/UART.aex", "POWER(1, 1, 'GND')\n");
  dir.Write("lib.src", "");
  RunResult run = RunPlancopy(dir, {"-m", "-r", "top", "out/top", "lib"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.Read("out/sym-lib-table"), TableOf({kTopEntry}));
  EXPECT_FALSE(dir.Exists("out/IO/sym-lib-table"));
  EXPECT_NE(dir.Read("out/IO/UART.sch").find("\nL top:GND #GND?\n"),
            std::string::npos);
  RunResult classic = RunPlancopy(dir, {"-r", "top", "plain", "lib"});
  EXPECT_EQ(classic.status, 0);
  EXPECT_EQ(dir.List(), std::vector<std::string>(
                            {"IO", "lib.src", "out", "plain.sch", "top.aex"}));
}

struct ExistingTable {
  const char* name;
  std::string before;
  std::string after;  // empty: as before
  bool warned;
};

// Every byte that is not the run's entry stays; a table that is not ours to
// change stays whole, with a warning, and the run succeeds.
TEST(LibraryTableRun, AnExistingTableKeepsWhatIsNotOurs) {
  const std::string other =
      "(lib (name \"power\")(type \"Legacy\")(uri \"/lib/power.lib\")"
      "(options \"\")(descr \"\"))";
  const ExistingTable cases[] = {
      {"other entries", TableOf({other}), TableOf({other, kTopEntry}), false},
      {"ours", TableOf({other, kTopEntry}), "", false},
      {"our nickname for another library",
       TableOf({"(lib (name \"top\")(uri \"/elsewhere.lib\"))"}), "", true},
      {"no table", "my notes\n", "", true},
  };
  for (const ExistingTable& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteDrawings(dir);
    dir.Write("sym-lib-table", test.before);
    RunResult run = RunPlancopy(dir, {"-m", "a", "top", "lib"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.Read("sym-lib-table"),
              test.after.empty() ? test.before : test.after);
    EXPECT_EQ(run.errors.find("plancopy: sym-lib-table: ") == 0, test.warned)
        << run.errors;
    EXPECT_TRUE(dir.Exists("top.sch"));
  }
}

// As any destination: a link is written at its end, a read-only table
// keeps its mode, one that is an input is refused before converting, and
// a run that fails leaves it as it was.
TEST(LibraryTableRun, TheTableIsTreatedAsAnyDestination) {
  {
    SCOPED_TRACE("a link");
    ScratchDir dir;
    WriteDrawings(dir);
    dir.Write("shared-table", TableOf({}));
    ASSERT_EQ(symlink("shared-table", dir.File("sym-lib-table").c_str()), 0);
    EXPECT_EQ(RunPlancopy(dir, {"-m", "a", "top", "lib"}).status, 0);
    EXPECT_EQ(dir.Read("shared-table"), TableOf({kTopEntry}));
    struct stat status;
    ASSERT_EQ(lstat(dir.File("sym-lib-table").c_str(), &status), 0);
    EXPECT_TRUE(S_ISLNK(status.st_mode));
  }
  {
    SCOPED_TRACE("read-only");
    ScratchDir dir;
    WriteDrawings(dir);
    dir.Write("sym-lib-table", TableOf({}));
    ASSERT_EQ(chmod(dir.File("sym-lib-table").c_str(), 0444), 0);
    EXPECT_EQ(RunPlancopy(dir, {"-m", "a", "top", "lib"}).status, 0);
    EXPECT_EQ(dir.Read("sym-lib-table"), TableOf({kTopEntry}));
    struct stat status;
    ASSERT_EQ(stat(dir.File("sym-lib-table").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0444u);
  }
  {
    SCOPED_TRACE("an input");
    ScratchDir dir;
    WriteDrawings(dir);
    ASSERT_EQ(
        link(dir.File("lib.src").c_str(), dir.File("sym-lib-table").c_str()),
        0);
    RunResult run = RunPlancopy(dir, {"-m", "a", "top", "lib"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output,
              std::string(kBanner) + " sym-lib-table impossible a creer\n");
    EXPECT_EQ(dir.Read("lib.src"), "'R'\n2 4\n");
    EXPECT_FALSE(dir.Exists("top.sch"));
  }
  {
    SCOPED_TRACE("a run that fails");
    ScratchDir dir;
    WriteDrawings(dir);
    dir.Write("sym-lib-table", TableOf({}));
    RunResult run = RunPlancopy(dir, {"-m", "a", "top", "lib"},
                                WithFaults({"PLANCOPY_TEST_FAIL=fsync:1:EIO"}));
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(dir.Read("sym-lib-table"), TableOf({}));
    EXPECT_EQ(dir.List(),
              std::vector<std::string>({"a.aex", "lib.src", "sym-lib-table"}));
  }
}

// A table the run could write but not read would lose what it holds: it is
// refused before converting. Root reads anything: the run drops to a user.
TEST(LibraryTableRun, ATableThatCannotBeReadIsRefusedFirst) {
  std::string why;
  if (!CanRunUnprivileged(&why)) GTEST_SKIP() << why;
  ScratchDir dir;
  WriteDrawings(dir);
  dir.Write("sym-lib-table", TableOf({}));
  GiveToUnprivilegedUser(dir);
  ASSERT_EQ(chmod(dir.File("sym-lib-table").c_str(), 0200), 0);
  RunOptions options;
  options.unprivileged = true;
  RunResult run = RunPlancopy(dir, {"-m", "a", "top", "lib"}, options);
  ASSERT_EQ(chmod(dir.File("sym-lib-table").c_str(), 0644), 0);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            std::string(kBanner) + " sym-lib-table impossible a creer\n");
  EXPECT_EQ(dir.Read("sym-lib-table"), TableOf({}));
  EXPECT_FALSE(dir.Exists("top.sch"));
}

// Runs into one folder take turns under its lock, each reading the table
// the one before it left: every entry stays.
TEST(LibraryTableRun, RunsIntoOneFolderAtOnceEachKeepTheirEntry) {
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    ScratchDir dir;
    WriteDrawings(dir);
    int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    std::vector<std::unique_ptr<BackgroundRun>> runs;
    for (const char* name : {"x", "y", "z"}) {
      runs.push_back(std::make_unique<BackgroundRun>(
          dir, std::vector<std::string>{"-m", "a", name, "lib"}));
    }
    // Each holds its finished files, waiting for the lock.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    close(folder);
    for (auto& run : runs) EXPECT_EQ(run->Wait().status, 0);
    std::string table = dir.Read("sym-lib-table");
    for (const char* name : {"x", "y", "z"}) {
      EXPECT_NE(table.find(std::string("(lib (name \"") + name + "\")"),
                std::string::npos)
          << table;
    }
  }
}

// Runs into a folder that holds their old drawings already, all at once:
// each finds the table another has just put there, which the folder it
// read before did not list. None is refused for it.
TEST(LibraryTableRun, RunsAtOnceOverOldFilesFindTheTableTheOthersPutThere) {
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(round);
    ScratchDir dir;
    WriteDrawings(dir);
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
      names.push_back("d" + std::to_string(i));
      ASSERT_EQ(RunPlancopy(dir, {"a", names.back(), "lib"}).status, 0);
    }
    std::vector<std::unique_ptr<BackgroundRun>> runs;
    for (const std::string& name : names) {
      runs.push_back(std::make_unique<BackgroundRun>(
          dir, std::vector<std::string>{"-m", "a", name, "lib"}));
    }
    for (auto& run : runs) {
      RunResult result = run->Wait();
      EXPECT_EQ(result.status, 0) << result.errors;
    }
    std::string table = dir.Read("sym-lib-table");
    for (const std::string& name : names) {
      EXPECT_NE(table.find("(lib (name \"" + name + "\")"), std::string::npos);
    }
  }
}

}  // namespace
