// What a run does at the edges of what the system gives it: closed standard
// descriptors, no room for a new file, no memory, folders shared with
// another run, and file systems without unnamed files.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

const std::string kOld = "the old destination, which must survive\n";
const std::string kOldSymbols = "the old symbols\n";
// A part the library lacks: a message on standard output.
const std::string kDrawing = "NOCONN(0.1, 0.2)\nPART(0, 0, '1', 'Q'\n)\n";
const Names kFiles = {"a.aex", "b-cache.lib", "b.sch", "c.src"};
// The same once a run for today's editor has put its library table beside
// the drawing.
const Names kFilesWithTable = {"a.aex", "b-cache.lib", "b.sch", "c.src",
                               "sym-lib-table"};

void WriteFiles(const ScratchDir& dir) {
  dir.Write("a.aex", kDrawing);
  dir.Write("c.src", "'R'\n2 4\n");
  dir.Write("b.sch", kOld);
  dir.Write("b-cache.lib", kOldSymbols);
}

// The destination and its library as a run in the usual conditions writes
// them.
std::pair<std::string, std::string> UsualConversion() {
  ScratchDir dir;
  WriteFiles(dir);
  EXPECT_EQ(RunPlancopy(dir, {"-m", "a", "b", "c"}).status, 0);
  return {dir.Read("b.sch"), dir.Read("b-cache.lib")};
}

TEST(Edges, ClosedStandardDescriptorsTakeNoFilesPlace) {
  const std::pair<std::string, std::string> usual = UsualConversion();
  const struct {
    Names closed;
    int status;
    std::string errors;
  } cases[] = {
      {{"0", "1", "2"}, 255, ""},
      {{"0"}, 0, ""},
      {{"1"}, 255, "plancopy: standard output: Bad file descriptor\n"},
      {{"2"}, 0, ""},
      {{"0", "2"}, 0, ""},
  };
  for (const auto& test : cases) {
    std::string shown;
    RunOptions options;
    for (const std::string& number : test.closed) {
      shown += number + " ";
      options.closed.push_back(std::stoi(number));
    }
    SCOPED_TRACE("closed: " + shown);
    ScratchDir dir;
    WriteFiles(dir);
    RunResult run = RunPlancopy(dir, {"-m", "a", "b", "c"}, options);
    EXPECT_EQ(run.status, test.status);
    EXPECT_EQ(run.errors, test.errors);
    EXPECT_EQ(dir.Read("b.sch"), usual.first);
    EXPECT_EQ(dir.Read("b-cache.lib"), usual.second);
    EXPECT_EQ(dir.List(), kFilesWithTable);
  }
}

// The three standard descriptors and the two inputs take five: no new
// file can be made, and writing in place would lose the old destination.
TEST(Edges, NoNewFileRefusesTheConversionAndTouchesNothing) {
  if (UnderAddressSanitizer()) {
    // It tells whether memory can be read through a pipe of its own, and
    // takes a virtual call for a bad one when none can be opened.
    GTEST_SKIP() << "the sanitizers' runtime needs a free descriptor to "
                    "check a virtual call";
  }
  for (bool modern : {false, true}) {
    SCOPED_TRACE(modern ? "--modern" : "default");
    ScratchDir dir;
    WriteFiles(dir);
    RunOptions options;
    options.openFileLimit = 5;
    Names arguments = {"a", "b", "c"};
    if (modern) arguments.insert(arguments.begin(), "-m");
    RunResult run = RunPlancopy(dir, arguments, options);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, kBanner + std::string(" b.sch impossible a creer\n"));
    EXPECT_EQ(run.errors, "plancopy: b.sch: Too many open files\n");
    EXPECT_EQ(dir.Read("b.sch"), kOld);
    EXPECT_EQ(dir.Read("b-cache.lib"), kOldSymbols);
    EXPECT_EQ(dir.List(), kFiles);
  }
}

TEST(Edges, OutOfMemoryIsToldAndTouchesNothing) {
  if (UnderAddressSanitizer()) {
    GTEST_SKIP() << "the address sanitizer needs more address space";
  }
  ScratchDir dir;
  WriteFiles(dir);
  // A library of two million names, which the drawing's missing part
  // makes the run read to its end.
  std::string library;
  for (int i = 0; i < 2000000; ++i) library += "'N" + std::to_string(i) + "'\n";
  dir.Write("c.src", library);
  RunOptions options;
  options.memoryLimit = 32L << 20;  // the names need more
  RunResult run = RunPlancopy(dir, {"-m", "a", "b", "c"}, options);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.signal, 0);
  EXPECT_EQ(run.errors, "plancopy: out of memory\n");
  EXPECT_EQ(dir.Read("b.sch"), kOld);
  EXPECT_EQ(dir.Read("b-cache.lib"), kOldSymbols);
  EXPECT_EQ(dir.List(), kFiles);
}

// Two runs into one destination: the second waits, silent, until the first
// has put both its files in place.
TEST(Edges, ARunWaitsForTheFolderLockAndCanBeStoppedMeanwhile) {
  const std::pair<std::string, std::string> usual = UsualConversion();
  for (bool stopped : {false, true}) {
    SCOPED_TRACE(stopped ? "stopped while waiting" : "let through");
    ScratchDir dir;
    WriteFiles(dir);
    int folder = open(dir.path().c_str(), O_RDONLY | O_DIRECTORY);
    ASSERT_GE(folder, 0);
    ASSERT_EQ(flock(folder, LOCK_EX), 0);
    BackgroundRun run(dir, {"-m", "a", "b", "c"});
    ASSERT_TRUE(run.WaitForNewFile(dir));
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    EXPECT_EQ(dir.Read("b.sch"), kOld);
    EXPECT_EQ(dir.Read("b-cache.lib"), kOldSymbols);
    if (stopped) run.Signal(SIGTERM);
    close(folder);
    RunResult result = run.Wait();
    EXPECT_EQ(result.signal, stopped ? SIGTERM : 0);
    EXPECT_EQ(result.errors, "");
    EXPECT_EQ(dir.Read("b.sch"), stopped ? kOld : usual.first);
    EXPECT_EQ(dir.Read("b-cache.lib"), stopped ? kOldSymbols : usual.second);
    EXPECT_EQ(dir.List(), stopped ? kFiles : kFilesWithTable);
  }
}

TEST(Edges, WithoutUnnamedFilesANamedTemporaryFileServes) {
  const std::pair<std::string, std::string> usual = UsualConversion();
  RunOptions options = WithFaults({"PLANCOPY_TEST_NO_UNNAMED_FILES=1"});
  {
    SCOPED_TRACE("a whole run");
    ScratchDir dir;
    WriteFiles(dir);
    RunResult run = RunPlancopy(dir, {"-m", "a", "b", "c"}, options);
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.Read("b.sch"), usual.first);
    EXPECT_EQ(dir.Read("b-cache.lib"), usual.second);
    EXPECT_EQ(dir.List(), kFilesWithTable);
  }
  {
    SCOPED_TRACE("a stopped run");
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(unlink(dir.File("a.aex").c_str()), 0);
    ASSERT_EQ(symlink("/dev/stdin", dir.File("a.aex").c_str()), 0);
    BackgroundRun run(dir, {"-m", "a", "b", "c"}, options);
    run.Feed("NOCONN(0.1, 0.2)\n");
    ASSERT_TRUE(run.WaitForNewFile(dir));
    EXPECT_EQ(dir.List().size(), kFiles.size() + 1);  // the named file
    run.Signal(SIGTERM);
    EXPECT_EQ(run.Wait().signal, SIGTERM);
    EXPECT_EQ(dir.Read("b.sch"), kOld);
    EXPECT_EQ(dir.List(), kFiles);
  }
}

std::string RealPath(const std::string& path) {
  char* resolved = realpath(path.c_str(), nullptr);
  std::string text = resolved != nullptr ? resolved : "";
  std::free(resolved);
  return text;
}

// The drawing goes to the folder its link names, its library beside the
// link: both folders are synced, each once.
TEST(Edges, EachFolderThatGotAFileIsSynced) {
  ScratchDir dir, captures;
  WriteFiles(dir);
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
  ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
  ASSERT_EQ(symlink("sub/b.sch", dir.File("b.sch").c_str()), 0);
  std::string log = captures.File("syncs");
  RunResult run =
      RunPlancopy(dir, {"-m", "a", "b", "c"},
                  WithFaults({"PLANCOPY_TEST_FOLDER_SYNCS=" + log}));
  EXPECT_EQ(run.status, 0);
  std::string folder = RealPath(dir.path());
  std::string syncs = captures.Read("syncs");
  EXPECT_TRUE(syncs == folder + "/sub\n" + folder + "\n" ||
              syncs == folder + "\n" + folder + "/sub\n")
      << syncs;
}

// Found at the end: the destination was replaced by a folder during the
// run, so that it cannot be renamed over. The old library stays with the
// drawing it belongs to; but one written in place (it has a second name)
// was written before any rename, so that its own failure would have
// renamed nothing, and is new.
TEST(Edges, TheLibraryStaysWhenTheDrawingCannotBePutInPlace) {
  for (bool secondName : {false, true}) {
    SCOPED_TRACE(secondName ? "a library with two names" : "a library");
    ScratchDir dir;
    WriteFiles(dir);
    if (secondName) {
      ASSERT_EQ(link(dir.File("b-cache.lib").c_str(), dir.File("keep").c_str()),
                0);
    }
    ASSERT_EQ(unlink(dir.File("a.aex").c_str()), 0);
    ASSERT_EQ(symlink("/dev/stdin", dir.File("a.aex").c_str()), 0);
    BackgroundRun run(dir, {"-m", "a", "b", "c"});
    run.Feed("POWER(0, 0, 'VCC')\n");
    ASSERT_TRUE(run.WaitForNewFile(dir));
    ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File("b.sch").c_str(), 0700), 0);
    RunResult result = run.Wait();
    EXPECT_EQ(result.status, 255);
    EXPECT_EQ(result.errors, "plancopy: b.sch: Is a directory\n");
    if (secondName) {
      EXPECT_EQ(dir.Read("b-cache.lib").substr(0, 28),
                "EESchema-LIBRARY Version 2.4");
    } else {
      EXPECT_EQ(dir.Read("b-cache.lib"), kOldSymbols);
    }
    // The table went in place just before the drawing.
    Names files = kFilesWithTable;
    if (secondName) files.insert(files.end() - 1, "keep");
    EXPECT_EQ(dir.List(), files);
  }
}

TEST(Edges, ALibraryNameIsResolvedWithItsOwnReason) {
  const std::string longName(250, 'n');  // its library's name is too long
  const struct {
    const char* name;
    std::string destination;
    std::string link;  // b.sch links there, when given
    std::string output, errors;
  } cases[] = {
      {"the destination links to its library, which does not exist yet", "b",
       "./b-cache.lib", " b-cache.lib impossible a creer\n",
       "plancopy: b-cache.lib: is the same file as the destination\n"},
      {"a library name too long", longName, "",
       " " + longName + "-cache.lib impossible a creer\n",
       "plancopy: " + longName + "-cache.lib: File name too long\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    dir.Write("a.aex", kDrawing);
    dir.Write("c.src", "");
    if (!test.link.empty()) {
      ASSERT_EQ(symlink(test.link.c_str(), dir.File("b.sch").c_str()), 0);
    }
    RunResult run = RunPlancopy(dir, {"-m", "a", test.destination, "c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, kBanner + test.output);
    EXPECT_EQ(run.errors, test.errors);
    EXPECT_FALSE(dir.Exists("b-cache.lib"));
  }
}

}  // namespace
