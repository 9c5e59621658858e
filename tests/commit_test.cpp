// A run's files as one commit: what each failure leaves, on real file
// systems.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <vector>

#include "binary_runner.h"

using Names = std::vector<std::string>;

namespace {

// A tmpfs of `size` mounted on `folder` while it lives; only root may
// mount one.
class SmallTmpfs {
 public:
  SmallTmpfs(const std::string& folder, const char* size) : folder_(folder) {
    std::string options = std::string("size=") + size;
    if (geteuid() != 0) {
      why_ = "only root may mount a tmpfs";
    } else if (mount("tmpfs", folder.c_str(), "tmpfs", 0, options.c_str()) !=
               0) {
      why_ = std::string("cannot mount a tmpfs: ") + std::strerror(errno);
    }
  }
  ~SmallTmpfs() {
    if (why_.empty()) umount2(folder_.c_str(), MNT_DETACH);
  }
  SmallTmpfs(const SmallTmpfs&) = delete;
  SmallTmpfs& operator=(const SmallTmpfs&) = delete;

  // Empty when it is mounted, else why not.
  const std::string& why() const { return why_; }

 private:
  std::string folder_;
  std::string why_;
};

// Fills the file system of `folder` with the file `name`, then gives
// `pages` pages of it back.
void FillLeaving(const std::string& name, long pages) {
  int file = open(name.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  ASSERT_GE(file, 0);
  std::string page(4096, 'x');
  off_t size = 0;
  while (write(file, page.data(), page.size()) ==
         static_cast<ssize_t>(page.size())) {
    size += 4096;
  }
  ASSERT_GE(size, pages * 4096);
  ASSERT_EQ(ftruncate(file, size - pages * 4096), 0);
  close(file);
}

std::string Repeated(const std::string& text, int count) {
  std::string all;
  for (int i = 0; i < count; ++i) all += text;
  return all;
}

// A design whose sheet lives on a full disk and whose sheet's library has
// a second name, so that it is written in place: its room is found
// missing before any file is touched, and every file stays as it was.
TEST(Commit, AFullDiskUnderAFileWrittenInPlaceLeavesTheWholeDesignOld) {
  ScratchDir dir;
  for (const char* folder : {"tree", "tree/sub", "out", "out/sub", "tmp"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  SmallTmpfs disk(dir.File("out/sub"), "64k");
  if (!disk.why().empty()) GTEST_SKIP() << disk.why();
  dir.Write("tree/top.aex", "SHEET(1, 1, 1, 1, 'A', 'sub/a.sch'\n)\n");
  std::string powers;
  for (int i = 0; i < 150; ++i) {
    powers += "POWER(1.5, 0.25, 'P" + std::to_string(i) + "')\n";
  }
  dir.Write("tree/sub/a.aex", powers);
  dir.Write("lib.src", "");
  const std::string oldLibrary = Repeated("the old symbols\n", 250);
  dir.Write("out/top.sch", "old top\n");
  dir.Write("out/top-cache.lib", "old top symbols\n");
  dir.Write("out/sub/a.sch", "old sheet\n");
  dir.Write("out/sub/a-cache.lib", oldLibrary);
  ASSERT_EQ(link(dir.File("out/sub/a-cache.lib").c_str(),
                 dir.File("out/sub/keep.lib").c_str()),
            0);
  // Room for the sheet's new drawing (six pages) and one more, not for the
  // eight more its library needs.
  FillLeaving(dir.File("out/sub/filler"), 7);

  RunOptions options;
  options.environment = {"TMPDIR=" + dir.File("tmp")};
  RunResult run =
      RunPlancopy(dir, {"-m", "-r", "tree/top", "out/top", "lib"}, options);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.errors,
            "plancopy: out/sub/a-cache.lib: No space left on device\n");
  EXPECT_EQ(dir.Read("out/top.sch"), "old top\n");
  EXPECT_EQ(dir.Read("out/top-cache.lib"), "old top symbols\n");
  EXPECT_EQ(dir.Read("out/sub/a.sch"), "old sheet\n");
  EXPECT_EQ(dir.Read("out/sub/a-cache.lib"), oldLibrary);
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out/sub")),
            Names({"a-cache.lib", "a.sch", "filler", "keep.lib"}));
  EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
}

// A design with every kind of output, in one folder: the top's files and
// the sheet c's are new files; the sheet a's drawing has a second name, so
// it is written in place; the sheet b's is a link to a device.
// A library table with no entry yet.
const std::string kOldTable = "(sym_lib_table\n)\n";

// Whether the destination `name` of out/ is as it was.
bool IsOld(const ScratchDir& dir, const std::string& name) {
  return dir.Read("out/" + name) ==
         (name == "sym-lib-table" ? kOldTable : "old\n");
}

void WriteEveryKind(const ScratchDir& dir) {
  for (const char* folder : {"out", "tmp"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  dir.Write("top.aex",
            "SHEET(1, 1, 1, 1, 'A', 'a.sch'\n)\n"
            "SHEET(1, 2, 1, 1, 'B', 'b.sch'\n)\n"
            "SHEET(1, 3, 1, 1, 'C', 'c.sch'\n)\nPOWER(0.5, 0.5, 'VT')\n");
  for (const char* sheet : {"a", "b", "c"}) {
    dir.Write(std::string(sheet) + ".aex",
              "POWER(0.5, 0.5, 'V" + std::string(sheet) + "')\n");
  }
  dir.Write("lib.src", "");
  for (const char* old : {"top.sch", "top-cache.lib", "a.sch", "a-cache.lib",
                          "b-cache.lib", "c.sch", "c-cache.lib"}) {
    dir.Write(std::string("out/") + old, "old\n");
  }
  dir.Write("out/sym-lib-table", kOldTable);
  ASSERT_EQ(link(dir.File("out/a.sch").c_str(), dir.File("keep.sch").c_str()),
            0);
  ASSERT_EQ(symlink("/dev/null", dir.File("out/b.sch").c_str()), 0);
}

const Names kEveryKindFiles = {"a-cache.lib",   "a.sch",         "b-cache.lib",
                               "b.sch",         "c-cache.lib",   "c.sch",
                               "sym-lib-table", "top-cache.lib", "top.sch"};

RunResult ConvertEveryKind(const ScratchDir& dir,
                           std::vector<std::string> settings) {
  settings.push_back("TMPDIR=" + dir.File("tmp"));
  return RunPlancopy(dir, {"-m", "-r", "top", "out/top", "lib"},
                     WithFaults(settings));
}

// The design with every kind of output in `dir`, converted with the call
// `fail` (PLANCOPY_TEST_FAIL) failing, the calls noted in `dir`/calls, the
// new files made with their names when `named`.
RunResult FailEveryKind(const ScratchDir& dir, const char* fail, bool named) {
  WriteEveryKind(dir);
  std::vector<std::string> settings = {
      std::string("PLANCOPY_TEST_FAIL=") + fail,
      "PLANCOPY_TEST_CALLS=" + dir.File("calls")};
  if (named) settings.push_back("PLANCOPY_TEST_NO_UNNAMED_FILES=1");
  return ConvertEveryKind(dir, settings);
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// The commit's calls as steps: what each call does to which output.
std::vector<std::string> CommitSteps(const std::string& log) {
  std::vector<std::string> steps;
  bool started = false;
  for (const std::string& line : LinesOf(log)) {
    std::size_t blank = line.find(' ');
    std::string kind = line.substr(0, blank), path = line.substr(blank + 1);
    bool inPlace =
        EndsWith(path, "/out/a.sch") || EndsWith(path, "/out/a.sch LOCK_EX");
    if (kind == "write" && path == "/dev/null") {
      started = true;
      steps.push_back("device");
    }
    if (!started) continue;
    if (kind == "flock" && EndsWith(path, "/out LOCK_EX")) {
      steps.push_back("lock folder");
    } else if (kind == "fsync" && EndsWith(path, "(deleted)")) {
      steps.push_back("sync new");
    } else if (inPlace && kind != "create") {
      steps.push_back(kind + " a.sch");
    } else if (kind == "rename") {
      steps.push_back("rename " + path.substr(path.rfind('/') + 1));
    } else if (kind == "fsync" && EndsWith(path, "/out")) {
      steps.push_back("sync folder");
    }
  }
  return steps;
}

TEST(Commit, EveryKindOfOutputTakesItsPlaceInOneOrder) {
  ScratchDir dir;
  WriteEveryKind(dir);
  std::string log = dir.File("calls");
  RunResult run = ConvertEveryKind(dir, {"PLANCOPY_TEST_CALLS=" + log});
  if (!dir.Exists("calls")) GTEST_SKIP() << "the preload library did not load";
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(CommitSteps(dir.Read("calls")), Names({"device",
                                                   "lock folder",
                                                   "sync new",
                                                   "sync new",
                                                   "sync new",
                                                   "sync new",
                                                   "sync new",
                                                   "sync new",
                                                   "sync new",
                                                   "fallocate a.sch",
                                                   "close a.sch",
                                                   "flock a.sch",
                                                   "pwrite a.sch",
                                                   "ftruncate a.sch",
                                                   "fsync a.sch",
                                                   "close a.sch",
                                                   "rename a-cache.lib",
                                                   "rename b-cache.lib",
                                                   "rename c.sch",
                                                   "rename c-cache.lib",
                                                   "rename sym-lib-table",
                                                   "rename top.sch",
                                                   "rename top-cache.lib",
                                                   "sync folder"}));
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), kEveryKindFiles);
  EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
}

// Each step of the commit failed in turn: every destination is what the
// order promises, nothing temporary is left, and the reason is told.
TEST(Commit, EachStepThatFailsLeavesWhatTheOrderPromises) {
  // What a case leaves of the files written in place and renamed, by how
  // many renames were made.
  enum class InPlace { Old, New };
  const struct {
    const char* name;
    const char* fail;  // PLANCOPY_TEST_FAIL
    const char* told;  // the output whose reason is told
    InPlace inPlace;
    int renamed;
  } cases[] = {
      {"the device's write", "write:1:EIO:/dev/null", "out/b.sch", InPlace::Old,
       0},
      {"the device's close", "close:2:EIO:/dev/null", "out/b.sch", InPlace::Old,
       0},
      {"a new file's sync", "fsync:2:EIO", "out/b-cache.lib", InPlace::Old, 0},
      {"the lock on a file written in place", "flock:1:EIO:a.sch", "out/a.sch",
       InPlace::Old, 0},
      {"the room it needs", "fallocate:1:ENOSPC", "out/a.sch", InPlace::Old, 0},
      {"its write", "pwrite:1:EIO:a.sch", "out/a.sch", InPlace::Old, 0},
      {"cutting it to length", "ftruncate:1:EIO", "out/a.sch", InPlace::New, 0},
      {"its sync", "fsync:8:EIO", "out/a.sch", InPlace::New, 0},
      {"the first name given", "linkat:1:EMLINK", "out/a-cache.lib",
       InPlace::New, 0},
      {"the first rename", "rename:1:EXDEV", "out/a-cache.lib", InPlace::New,
       0},
      {"the fourth rename", "rename:4:EXDEV", "out/c-cache.lib", InPlace::New,
       3},
      {"the folder's sync", "fsync:9:EIO", "out/", InPlace::New, 7},
  };
  const char* const kRenamed[] = {"a-cache.lib",  "b-cache.lib",   "c.sch",
                                  "c-cache.lib",  "sym-lib-table", "top.sch",
                                  "top-cache.lib"};
  for (bool named : {false, true}) {
    for (const auto& test : cases) {
      // A file made with its name is given none.
      if (named && std::string(test.fail).find("linkat") == 0) continue;
      SCOPED_TRACE(std::string(test.name) + (named ? ", named files" : ""));
      ScratchDir dir;
      RunResult run = FailEveryKind(dir, test.fail, named);
      if (!dir.Exists("calls")) {
        GTEST_SKIP() << "the preload library did not load";
      }
      EXPECT_EQ(run.status, 255);
      std::string error = std::strerror(
          std::string(test.fail).find("ENOSPC") != std::string::npos   ? ENOSPC
          : std::string(test.fail).find("EXDEV") != std::string::npos  ? EXDEV
          : std::string(test.fail).find("EMLINK") != std::string::npos ? EMLINK
                                                                       : EIO);
      EXPECT_NE(run.errors.find(std::string("plancopy: ") + test.told + ": " +
                                error + "\n"),
                std::string::npos)
          << run.errors;
      EXPECT_EQ(dir.Read("out/a.sch") == "old\n", test.inPlace == InPlace::Old);
      for (int i = 0; i < 7; ++i) {
        EXPECT_EQ(IsOld(dir, kRenamed[i]), i >= test.renamed) << kRenamed[i];
      }
      EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), kEveryKindFiles);
      EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
    }
  }
}

// A drawing's page line is written over its first once the drawing is
// read: a failure there ends the run before the commit, and every
// destination stays as it was.
TEST(Commit, AFailedPageLineLeavesTheWholeDesignOld) {
  const struct {
    const char* fail;  // PLANCOPY_TEST_FAIL
    const char* told;
  } cases[] = {
      {"pwrite:1:EIO", "out/top.sch"},  // a new file
      {"pwrite:2:EIO", "out/a.sch"},    // the copy of one written in place
      {"pwrite:3:EIO", "out/c.sch"},    // a sheet's new file
  };
  for (bool named : {false, true}) {
    for (const auto& test : cases) {
      SCOPED_TRACE(std::string(test.fail) + (named ? ", named files" : ""));
      ScratchDir dir;
      RunResult run = FailEveryKind(dir, test.fail, named);
      if (!dir.Exists("calls")) {
        GTEST_SKIP() << "the preload library did not load";
      }
      EXPECT_EQ(run.status, 255);
      EXPECT_EQ(run.errors, std::string("plancopy: ") + test.told + ": " +
                                std::strerror(EIO) + "\n");
      for (const std::string& name : kEveryKindFiles) {
        if (name == "b.sch") continue;  // the device
        EXPECT_TRUE(IsOld(dir, name)) << name;
      }
      EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), kEveryKindFiles);
      EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
    }
  }
}

// Each file written in place is open only while it is worked on: a design
// may write more of them than descriptors are free at once.
TEST(Commit, ManyFilesWrittenInPlaceNeedNoDescriptorEach) {
  ScratchDir dir;
  for (const char* folder : {"out", "keep", "tmp"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  constexpr int kSheets = 40;
  std::string top;
  for (int sheet = 1; sheet <= kSheets; ++sheet) {
    std::string name = "s" + std::to_string(sheet);
    top += "SHEET(1, 1, 1, 1, 'S', '" + name + ".sch'\n)\n";
    dir.Write(name + ".aex", "NOCONN(0.1, 0.1)\n");
    dir.Write("out/" + name + ".sch", "old\n");
    ASSERT_EQ(link(dir.File("out/" + name + ".sch").c_str(),
                   dir.File("keep/" + name + ".sch").c_str()),
              0);
  }
  dir.Write("top.aex", top);
  dir.Write("lib.src", "");
  RunOptions options;
  options.openFileLimit = 64;
  options.environment = {"TMPDIR=" + dir.File("tmp")};
  RunResult run = RunPlancopy(dir, {"-r", "top", "out/top", "lib"}, options);
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.Read("keep/s1.sch").substr(0, 33),
            "EESchema Schematic File Version 1");
  EXPECT_EQ(dir.Read("keep/s40.sch"), dir.Read("out/s40.sch"));
  EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
}

// A signal before the commit removes the folders the run made, as it
// removes its temporary files.
TEST(Commit, ASignalRemovesTheFoldersTheRunMade) {
  ScratchDir dir;
  for (const char* folder : {"tree", "tree/sub", "out"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  dir.Write("tree/top.aex", "SHEET(1, 1, 1, 1, 'S', 'sub/x.sch'\n)\n");
  dir.Write("lib.src", "");
  // The sheet's drawing waits for a writer, after its folder is made.
  ASSERT_EQ(mkfifo(dir.File("tree/sub/x.aex").c_str(), 0644), 0);
  BackgroundRun run(dir, {"-r", "tree/top", "out/top", "lib"});
  for (int tries = 0; tries < 1000 && !dir.Exists("out/sub"); ++tries) {
    usleep(10000);
  }
  ASSERT_TRUE(dir.Exists("out/sub"));
  run.Signal(SIGTERM);
  RunResult result = run.Wait();
  EXPECT_EQ(result.signal, SIGTERM);
  EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), Names({}));
}

// A signal that comes during the commit is held; once every file is in
// place it no longer changes the status. One that comes before the commit
// ends the run with every file old.
TEST(Commit, ASignalDuringTheCommitLeavesEveryFileInPlace) {
  const struct {
    const char* call;  // the first of which raises SIGTERM
    bool committed;
  } cases[] = {{"create", false}, {"fsync", true}, {"rename", true}};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.call);
    ScratchDir dir;
    WriteEveryKind(dir);
    RunResult run = ConvertEveryKind(
        dir, {std::string("PLANCOPY_TEST_SIGNAL_AT=") + test.call,
              "PLANCOPY_TEST_CALLS=" + dir.File("calls")});
    if (!dir.Exists("calls"))
      GTEST_SKIP() << "the preload library did not load";
    EXPECT_EQ(run.signal, test.committed ? 0 : SIGTERM);
    EXPECT_EQ(run.status, test.committed ? 0 : -1);
    for (const char* name :
         {"a.sch", "c.sch", "sym-lib-table", "top.sch", "top-cache.lib"}) {
      EXPECT_EQ(IsOld(dir, name), !test.committed) << name;
    }
    EXPECT_EQ(ScratchDir::ListOf(dir.File("out")), kEveryKindFiles);
    EXPECT_EQ(ScratchDir::ListOf(dir.File("tmp")), Names({}));
  }
}

// A destination written in place goes through the temporary folder: when
// that takes no file, the fault told is the folder's.
TEST(Commit, ATemporaryFolderThatTakesNoFileIsToldAsSuch) {
  ScratchDir dir;
  dir.Write("a.aex", "NOCONN(0.1, 0.1)\n");
  dir.Write("c.src", "");
  dir.Write("b.sch", "old\n");
  ASSERT_EQ(link(dir.File("b.sch").c_str(), dir.File("keep.sch").c_str()), 0);
  RunOptions options;
  options.environment = {"TMPDIR=" + dir.File("nowhere")};
  RunResult run = RunPlancopy(dir, {"a", "b", "c"}, options);
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.errors, "plancopy: b.sch: the temporary folder " +
                            dir.File("nowhere") +
                            "/ (TMPDIR): No such file or directory\n");
  EXPECT_EQ(dir.Read("b.sch"), "old\n");
}

// Every folder that got a file is synced, and so is every folder the run
// made and the folder above it: out/a, made between out and out/a/b, too.
TEST(Commit, EveryFolderMadeIsSyncedAndTheFolderAboveIt) {
  ScratchDir dir;
  for (const char* folder : {"tree", "tree/a", "tree/a/b", "out"}) {
    ASSERT_EQ(mkdir(dir.File(folder).c_str(), 0755), 0);
  }
  dir.Write("tree/top.aex", "SHEET(1, 1, 1, 1, 'S', 'a/b/x.sch'\n)\n");
  dir.Write("tree/a/b/x.aex", "NOCONN(0.1, 0.1)\n");
  dir.Write("lib.src", "");
  RunResult run = RunPlancopy(
      dir, {"-r", "tree/top", "out/top", "lib"},
      WithFaults({"PLANCOPY_TEST_FOLDER_SYNCS=" + dir.File("syncs")}));
  if (!dir.Exists("syncs")) GTEST_SKIP() << "the preload library did not load";
  EXPECT_EQ(run.status, 0) << run.errors;
  std::vector<std::string> ends;
  for (const std::string& folder : LinesOf(dir.Read("syncs"))) {
    ends.push_back(folder.substr(folder.rfind("/out")));
  }
  EXPECT_EQ(ends, Names({"/out/a/b", "/out", "/out/a"}));
}

// A destination linked to the run's standard output is written through it
// as it is open, appending where it appends, and never renamed over the
// file behind it.
TEST(Commit, ADestinationLinkedToStandardOutputIsWrittenThroughIt) {
  for (const char* link : {"/dev/stdout", "/proc/self/fd/1"}) {
    SCOPED_TRACE(link);
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.1)\n");
    dir.Write("c.src", "");
    dir.Write("log.txt", "an earlier line\n");
    ASSERT_EQ(symlink(link, dir.File("b.sch").c_str()), 0);
    struct stat before;
    ASSERT_EQ(stat(dir.File("log.txt").c_str(), &before), 0);
    std::string log = dir.File("log.txt");
    RunOptions options;
    options.outputFile = log.c_str();
    options.outputAppends = true;
    RunResult run = RunPlancopy(dir, {"a", "b", "c"}, options);
    EXPECT_EQ(run.status, 0) << run.errors;
    struct stat after;
    ASSERT_EQ(stat(dir.File("log.txt").c_str(), &after), 0);
    EXPECT_EQ(after.st_ino, before.st_ino);
    std::string text = dir.Read("log.txt");
    EXPECT_EQ(text.rfind("an earlier line\n", 0), 0u) << text;
    EXPECT_NE(text.find("EESchema Schematic File Version 1"), std::string::npos)
        << text;
    EXPECT_NE(text.find("**** Plancopy version 1.2 ****"), std::string::npos)
        << text;
  }
}

// Group and mode are changed only where they differ from what the
// destination must keep, and a new destination keeps the mode the file
// system gives it: where a file system refuses modes (FAT), a new file
// still takes the destination's place by its rename.
TEST(Commit, AModeIsChangedOnlyWhereItDiffers) {
  const struct {
    const char* name;
    int oldMode;   // of the old destination, or -1 for none
    bool renamed;  // a new file took its place, else it was written in place
  } cases[] = {
      {"no old destination", -1, true},
      {"an old one with the new file's mode", 0600, true},
      {"an old one whose mode cannot be given", 0644, false},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.1)\n");
    dir.Write("c.src", "");
    ino_t oldFile = 0;
    if (test.oldMode >= 0) {
      dir.Write("b.sch", "old\n");
      ASSERT_EQ(
          chmod(dir.File("b.sch").c_str(), static_cast<mode_t>(test.oldMode)),
          0);
      struct stat status;
      ASSERT_EQ(stat(dir.File("b.sch").c_str(), &status), 0);
      oldFile = status.st_ino;
    }
    RunResult run =
        RunPlancopy(dir, {"a", "b", "c"},
                    WithFaults({"PLANCOPY_TEST_FAIL=fchmod:1:EPERM",
                                "PLANCOPY_TEST_CALLS=" + dir.File("calls")}));
    if (!dir.Exists("calls"))
      GTEST_SKIP() << "the preload library did not load";
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(dir.Read("b.sch").substr(0, 33),
              "EESchema Schematic File Version 1");
    bool renamed = dir.Read("calls").find("rename ") != std::string::npos;
    EXPECT_EQ(renamed, test.renamed);
    struct stat status;
    ASSERT_EQ(stat(dir.File("b.sch").c_str(), &status), 0);
    if (test.oldMode >= 0) {
      EXPECT_EQ(status.st_ino == oldFile, !test.renamed);
    }
  }
}

}  // namespace
