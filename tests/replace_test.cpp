// The destination is replaced only by a finished conversion, through the
// built program: what a failed or stopped run leaves behind, inputs never
// overwritten, links and modes kept, and the destinations that are still
// written in place.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdio>
#include <string>
#include <thread>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

const std::string kOld = "the old destination, which must survive\n";
const std::string kDrawing = "NOCONN(0.1, 0.2)\n";
const std::string kConverted = std::string(kHeader) + "NoConn ~ 100 200\n";
const Names kInputsAndDestination = {"a.aex", "b.sch", "c.src"};

// The drawing a.aex, the library c.src and the old destination b.sch.
void WriteFiles(const ScratchDir& dir, const std::string& drawing = kDrawing) {
  dir.Write("a.aex", drawing);
  dir.Write("c.src", "'R'\n2 4\n");
  dir.Write("b.sch", kOld);
}

// The same, but the drawing is read from standard input.
void WriteFilesWithPipedDrawing(const ScratchDir& dir) {
  WriteFiles(dir);
  ASSERT_EQ(unlink(dir.File("a.aex").c_str()), 0);
  ASSERT_EQ(symlink("/dev/stdin", dir.File("a.aex").c_str()), 0);
}

struct stat StatusOf(const std::string& path) {
  struct stat status = {};
  EXPECT_EQ(lstat(path.c_str(), &status), 0) << path;
  return status;
}

TEST(Replace, AStoppedRunLeavesTheOldDestination) {
  for (int number : {SIGINT, SIGTERM, SIGKILL}) {
    SCOPED_TRACE(strsignal(number));
    ScratchDir dir;
    WriteFilesWithPipedDrawing(dir);
    BackgroundRun run(dir, {"a", "b", "c"});
    run.Feed(kDrawing);  // and then the drawing waits for more
    ASSERT_TRUE(run.WaitForNewFile(dir));
    run.Signal(number);
    RunResult result = run.Wait();
    EXPECT_EQ(result.signal, number);
    EXPECT_EQ(dir.Read("b.sch"), kOld);
    // The new file has no name yet: not even SIGKILL leaves it behind.
    EXPECT_EQ(dir.List(), kInputsAndDestination);
  }
}

// With --modern, two temporary files: a signal removes both.
TEST(Replace, AStoppedModernRunLeavesBothOldFiles) {
  ScratchDir dir;
  WriteFilesWithPipedDrawing(dir);
  dir.Write("b-cache.lib", "the old symbols\n");
  BackgroundRun run(dir, {"--modern", "a", "b", "c"});
  run.Feed(kDrawing);
  ASSERT_TRUE(run.WaitForNewFile(dir));
  run.Signal(SIGTERM);
  EXPECT_EQ(run.Wait().signal, SIGTERM);
  EXPECT_EQ(dir.Read("b.sch"), kOld);
  EXPECT_EQ(dir.Read("b-cache.lib"), "the old symbols\n");
  EXPECT_EQ(dir.List(), Names({"a.aex", "b-cache.lib", "b.sch", "c.src"}));
}

// As under nohup: a hangup then goes unnoticed and the run completes.
TEST(Replace, ASignalIgnoredAtStartStaysIgnored) {
  ScratchDir dir;
  WriteFilesWithPipedDrawing(dir);
  RunOptions options;
  options.ignoredSignal = SIGHUP;
  BackgroundRun run(dir, {"a", "b", "c"}, options);
  run.Feed(kDrawing);
  ASSERT_TRUE(run.WaitForNewFile(dir));
  run.Signal(SIGHUP);
  RunResult result = run.Wait();
  EXPECT_EQ(result.signal, 0);
  EXPECT_EQ(result.status, 0);
  EXPECT_EQ(dir.Read("b.sch"), kConverted);
  EXPECT_EQ(dir.List(), kInputsAndDestination);
}

// A file this program can open and never read: its own memory at address 0.
// The system says "Input/output error" to root as well.
const char* const kUnreadable = "/proc/self/mem";

bool UnreadableFileWorks() {
  std::FILE* stream = std::fopen(kUnreadable, "r");
  if (stream == nullptr) return false;
  bool fails = std::fgetc(stream) == EOF && std::ferror(stream);
  std::fclose(stream);
  return fails;
}

struct FailedRun {
  const char* name;
  const char* unreadable;  // the input linked to kUnreadable, or none
  std::string drawing;
  long fileSizeLimit;
  std::string output;  // after the banner
  std::string errors;
};

TEST(Replace, AFailedRunLeavesTheOldDestination) {
  if (!UnreadableFileWorks()) {
    GTEST_SKIP() << kUnreadable << " does not fail to read here";
  }
  std::string manyRecords;
  for (int i = 0; i < 3000; ++i) manyRecords += kDrawing;
  // A destination of a little more than 4 MiB, whose last bytes fill the
  // disk: the stream holds them until it is written out at the end.
  constexpr int kPastFourMiB = 246870;
  std::string pastFourMiB;
  for (int i = 0; i < kPastFourMiB; ++i) pastFourMiB += kDrawing;
  const std::string parts = "NOCONN(0.1, 0.2)\nPART(0, 0, '1', 'R'\n)\n";
  const FailedRun cases[] = {
      {"a full disk", nullptr, manyRecords, 4096,
       std::string(3000, 'N') + " b.sch impossible a ecrire\n",
       "plancopy: b.sch: File too large\n"},
      {"a disk full at the last bytes of a large destination", nullptr,
       pastFourMiB, (4 << 20) + 1024,
       std::string(kPastFourMiB, 'N') + " b.sch impossible a ecrire\n",
       "plancopy: b.sch: File too large\n"},
      {"a drawing that fails to read", "a.aex", kDrawing, -1,
       " a.aex impossible a lire\n", "plancopy: a.aex: Input/output error\n"},
      {"a library that fails to read", "c.src", parts, -1,
       "NP c.src impossible a lire\n", "plancopy: c.src: Input/output error\n"},
  };
  for (const FailedRun& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir, test.drawing);
    if (test.unreadable != nullptr) {
      ASSERT_EQ(unlink(dir.File(test.unreadable).c_str()), 0);
      ASSERT_EQ(symlink(kUnreadable, dir.File(test.unreadable).c_str()), 0);
    }
    RunOptions options;
    options.fileSizeLimit = test.fileSizeLimit;
    RunResult run = RunPlancopy(dir, {"a", "b", "c"}, options);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, kBanner + test.output);
    EXPECT_EQ(run.errors, test.errors);
    EXPECT_EQ(dir.Read("b.sch"), kOld);
    EXPECT_EQ(dir.List(), kInputsAndDestination);
  }
}

// Found at the end: the destination was replaced by a folder during the
// run. The finished file is removed, the folder left as it is.
TEST(Replace, ARefusedRenameLeavesNoTemporaryFile) {
  ScratchDir dir;
  WriteFilesWithPipedDrawing(dir);
  BackgroundRun run(dir, {"a", "b", "c"});
  run.Feed(kDrawing);
  ASSERT_TRUE(run.WaitForNewFile(dir));
  ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("b.sch").c_str(), 0700), 0);
  dir.Write("b.sch/kept", kOld);
  RunResult result = run.Wait();
  EXPECT_EQ(result.status, 255);
  EXPECT_EQ(result.output,
            kBanner + std::string("N b.sch impossible a ecrire\n"));
  EXPECT_EQ(result.errors, "plancopy: b.sch: Is a directory\n");
  EXPECT_EQ(dir.Read("b.sch/kept"), kOld);
  EXPECT_EQ(dir.List(), kInputsAndDestination);
}

struct LinkToInput {
  const char* name;
  const char* input;
  bool hard;
  const char* reason;
};

TEST(Replace, ADestinationLinkedToAnInputIsRefusedAndTouchesNothing) {
  const LinkToInput cases[] = {
      {"symbolic link to the drawing", "a.aex", false, "the drawing"},
      {"hard link to the drawing", "a.aex", true, "the drawing"},
      {"symbolic link to the library", "c.src", false, "the library"},
      {"hard link to the library", "c.src", true, "the library"},
  };
  for (const LinkToInput& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir);
    std::string input = dir.Read(test.input);
    ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
    std::string target = dir.File(test.input), link = dir.File("b.sch");
    ASSERT_EQ(test.hard ? ::link(target.c_str(), link.c_str())
                        : symlink(test.input, link.c_str()),
              0);
    RunResult run = RunPlancopy(dir, {"a", "b", "c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, kBanner + std::string(" b.sch impossible a creer\n"));
    EXPECT_EQ(run.errors, std::string("plancopy: b.sch: is the same file as ") +
                              test.reason + "\n");
    EXPECT_EQ(dir.Read(test.input), input);
    EXPECT_EQ(S_ISLNK(StatusOf(link).st_mode), !test.hard);
    EXPECT_EQ(dir.List(), kInputsAndDestination);
  }
}

// The link stays, its target is replaced; a link to nothing yet creates
// its target. Each chain ends in the folder "real".
TEST(Replace, ALinkedDestinationStaysALink) {
  const struct {
    const char* name;
    std::vector<std::pair<std::string, std::string>> links;  // name, target
    bool targetExists;
  } cases[] = {
      {"to an existing file", {{"b.sch", "real/b.sch"}}, true},
      {"to a file yet to be made", {{"b.sch", "real/b.sch"}}, false},
      {"through a chain of links, relative to each link's folder",
       {{"b.sch", "links/first"}, {"links/first", "../real/b.sch"}},
       true},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
    ASSERT_EQ(mkdir(dir.File("real").c_str(), 0700), 0);
    ASSERT_EQ(mkdir(dir.File("links").c_str(), 0700), 0);
    if (test.targetExists) dir.Write("real/b.sch", kOld);
    for (const auto& link : test.links) {
      ASSERT_EQ(symlink(link.second.c_str(), dir.File(link.first).c_str()), 0);
    }
    RunResult run = RunPlancopy(dir, {"a", "b", "c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.Read("real/b.sch"), kConverted);
    for (const auto& link : test.links) {
      EXPECT_TRUE(S_ISLNK(StatusOf(dir.File(link.first)).st_mode));
    }
    EXPECT_EQ(dir.List(), Names({"a.aex", "b.sch", "c.src", "links", "real"}));
    EXPECT_EQ(ScratchDir::ListOf(dir.File("real")), Names({"b.sch"}));
  }
}

mode_t ModeOf(const std::string& path) {
  return StatusOf(path).st_mode & 07777;
}

TEST(Replace, AnExistingDestinationKeepsItsModeAndANewOneGetsWhatFopenGives) {
  for (mode_t mode : {0640u, 0604u, 0755u}) {
    SCOPED_TRACE(mode);
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(chmod(dir.File("b.sch").c_str(), mode), 0);
    EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
    EXPECT_EQ(dir.Read("b.sch"), kConverted);
    EXPECT_EQ(ModeOf(dir.File("b.sch")), mode);
  }
  ScratchDir dir;
  WriteFiles(dir);
  ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
  EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
  mode_t mask = umask(0);
  umask(mask);
  EXPECT_EQ(ModeOf(dir.File("b.sch")), 0666 & ~mask);
}

// A group the destination can be given other than the runner's own: root
// gives any, another user one of its other groups.
bool OtherGroup(gid_t* group) {
  if (geteuid() == 0) {
    *group = kUnprivilegedId;
    return true;
  }
  int count = getgroups(0, nullptr);
  std::vector<gid_t> groups(static_cast<std::size_t>(count > 0 ? count : 0));
  count = getgroups(count, groups.data());
  groups.resize(static_cast<std::size_t>(count > 0 ? count : 0));
  for (gid_t each : groups) {
    if (each != getegid()) {
      *group = each;
      return true;
    }
  }
  return false;
}

// The new file gets the old one's group, and only then its mode: a change
// of group clears the set-id bits of an executable file.
TEST(Replace, AnExistingDestinationKeepsItsGroupAndItsSetIdBits) {
  gid_t group = 0;
  if (!OtherGroup(&group)) GTEST_SKIP() << "the runner has no other group";
  for (mode_t mode : {02775u, 04755u, 06775u}) {
    SCOPED_TRACE(testing::Message() << "mode " << std::oct << mode);
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(chown(dir.File("b.sch").c_str(), static_cast<uid_t>(-1), group),
              0);
    ASSERT_EQ(chmod(dir.File("b.sch").c_str(), mode), 0);
    ino_t before = StatusOf(dir.File("b.sch")).st_ino;
    EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
    EXPECT_EQ(dir.Read("b.sch"), kConverted);
    struct stat after = StatusOf(dir.File("b.sch"));
    EXPECT_NE(after.st_ino, before) << "written in place, not replaced";
    EXPECT_EQ(after.st_gid, group);
    EXPECT_EQ(after.st_mode & 07777, mode);
  }
}

// Writing in place shows in the file itself: the same inode, and whatever
// else names it.
TEST(Replace, ADestinationWithSeveralNamesIsWrittenInPlace) {
  ScratchDir dir;
  WriteFiles(dir);
  ASSERT_EQ(link(dir.File("b.sch").c_str(), dir.File("other.sch").c_str()), 0);
  ino_t before = StatusOf(dir.File("b.sch")).st_ino;
  EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
  EXPECT_EQ(StatusOf(dir.File("b.sch")).st_ino, before);
  EXPECT_EQ(dir.Read("other.sch"), kConverted);
}

TEST(Replace, ADestinationLinkedToADeviceBehavesAsBefore) {
  ScratchDir dir;
  WriteFiles(dir);
  ASSERT_EQ(unlink(dir.File("b.sch").c_str()), 0);
  ASSERT_EQ(symlink("/dev/null", dir.File("b.sch").c_str()), 0);
  RunResult run = RunPlancopy(dir, {"a", "b", "c"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, kBanner + std::string("N"));
  EXPECT_EQ(run.errors, "");
  EXPECT_TRUE(S_ISLNK(StatusOf(dir.File("b.sch")).st_mode));
  EXPECT_EQ(dir.List(), kInputsAndDestination);
}

// Only root can give a file to another user.
TEST(Replace, ADestinationOfAnotherOwnerIsWrittenInPlace) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to give a file away";
  ScratchDir dir;
  WriteFiles(dir);
  ASSERT_EQ(chown(dir.File("b.sch").c_str(), 4321, 4321), 0);
  ino_t before = StatusOf(dir.File("b.sch")).st_ino;
  EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
  struct stat after = StatusOf(dir.File("b.sch"));
  EXPECT_EQ(after.st_ino, before);
  EXPECT_EQ(after.st_uid, 4321u);
  EXPECT_EQ(dir.Read("b.sch"), kConverted);
}

// Permissions stop no root: as root, the run drops to a user who owns the
// folder and has no other rights.
RunOptions Unprivileged() {
  RunOptions options;
  options.unprivileged = true;
  return options;
}

TEST(Replace, AFolderThatTakesNoNewFileGetsItsDestinationWrittenInPlace) {
  std::string why;
  if (!CanRunUnprivileged(&why)) GTEST_SKIP() << why;
  ScratchDir dir;
  WriteFiles(dir);
  GiveToUnprivilegedUser(dir);
  ino_t before = StatusOf(dir.File("b.sch")).st_ino;
  ASSERT_EQ(chmod(dir.path().c_str(), 0555), 0);
  RunResult run = RunPlancopy(dir, {"a", "b", "c"}, Unprivileged());
  ASSERT_EQ(chmod(dir.path().c_str(), 0755), 0);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(StatusOf(dir.File("b.sch")).st_ino, before);
  EXPECT_EQ(dir.Read("b.sch"), kConverted);
}

struct Uncreatable {
  const char* name;
  std::string destination;  // the second argument
  std::string reason;
};

// Refused before converting, as when the destination was opened first:
// nothing created, nothing changed, no temporary file.
TEST(Replace, ADestinationThatCannotBeCreatedIsRefusedFirst) {
  const Uncreatable cases[] = {
      {"a missing folder", "missing/b", "its folder missing/ does not exist"},
      {"a folder of the destination's name", "folder", "Is a directory"},
      {"a path through a regular file", "a.aex/b", "Not a directory"},
      {"a name too long for the folder", std::string(300, 'n'),
       "File name too long"},
  };
  for (const Uncreatable& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(mkdir(dir.File("folder.sch").c_str(), 0700), 0);
    RunResult run = RunPlancopy(dir, {"a", test.destination, "c"});
    EXPECT_EQ(run.status, 255);
    std::string name = test.destination + ".sch";
    EXPECT_EQ(run.output, kBanner + (" " + name + " impossible a creer\n"));
    EXPECT_EQ(run.errors, "plancopy: " + name + ": " + test.reason + "\n");
    EXPECT_EQ(dir.List(), Names({"a.aex", "b.sch", "c.src", "folder.sch"}));
    EXPECT_EQ(ScratchDir::ListOf(dir.File("folder.sch")), Names());
  }
}

TEST(Replace, AReadOnlyDestinationOrFolderIsRefusedFirst) {
  std::string why;
  if (!CanRunUnprivileged(&why)) GTEST_SKIP() << why;
  for (bool readOnlyFolder : {false, true}) {
    SCOPED_TRACE(readOnlyFolder ? "read-only folder" : "read-only file");
    ScratchDir dir;
    WriteFiles(dir);
    ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
    if (readOnlyFolder) {
      ASSERT_EQ(chmod(dir.File("sub").c_str(), 0555), 0);
    } else {
      dir.Write("sub/b.sch", kOld);
      ASSERT_EQ(chmod(dir.File("sub/b.sch").c_str(), 0444), 0);
    }
    GiveToUnprivilegedUser(dir);
    RunResult run = RunPlancopy(dir, {"a", "sub/b", "c"}, Unprivileged());
    chmod(dir.File("sub").c_str(), 0755);
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output,
              kBanner + std::string(" sub/b.sch impossible a creer\n"));
    EXPECT_EQ(run.errors, "plancopy: sub/b.sch: Permission denied\n");
    EXPECT_EQ(ScratchDir::ListOf(dir.File("sub")),
              readOnlyFolder ? Names() : Names({"b.sch"}));
  }
}

}  // namespace
