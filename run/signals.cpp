// The only writable objects of the program live here: a signal handler can
// reach nothing that a run owns.
#include "run/signals.h"

#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace plancopy {

namespace {

// The names of the temporary files a signal removes: one or two for a
// drawing, two for each drawing of a design. The list changes only with
// the signals held, and grows by a new array before the old one goes, so
// that the handler, and the handler of a failed allocation, always find it
// whole.
char** temporaryFile = nullptr;  // null where a slot is free
int temporaryFileSlots = 0;

// The folders a run made for its destinations, in the order it made them,
// which a signal removes, last first, when they are still empty. Kept as
// the temporary files are.
char** madeFolder = nullptr;
int madeFolderSlots = 0;
int madeFolders = 0;

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe calls only.
void RemoveTemporaryFiles() {
  for (int slot = 0; slot < temporaryFileSlots; ++slot) {
    if (temporaryFile[slot] != nullptr) unlink(temporaryFile[slot]);
  }
  for (int folder = madeFolders - 1; folder >= 0; --folder) {
    rmdir(madeFolder[folder]);
  }
}

char* CopyOf(const char* path) {
  std::size_t length = std::strlen(path);
  char* copy = new char[length + 1];
  std::memcpy(copy, path, length + 1);
  return copy;
}

int FreeSlot() {
  for (int slot = 0; slot < temporaryFileSlots; ++slot) {
    if (temporaryFile[slot] == nullptr) return slot;
  }
  int slots = temporaryFileSlots == 0 ? 4 : temporaryFileSlots * 2;
  char** grown = new char*[static_cast<std::size_t>(slots)]();
  for (int slot = 0; slot < temporaryFileSlots; ++slot) {
    grown[slot] = temporaryFile[slot];
  }
  char** old = temporaryFile;
  int firstNew = temporaryFileSlots;
  temporaryFile = grown;
  temporaryFileSlots = slots;
  delete[] old;
  return firstNew;
}

// The signal stays blocked until the handler returns, and then ends the
// process with its default action.
void RemoveTemporaryFilesAndEnd(int number) {
  RemoveTemporaryFiles();
  signal(number, SIG_DFL);
  raise(number);
}

// What a run cannot go on without; the program has no exceptions to carry
// it further. Files with no name vanish with the process by themselves.
void RemoveTemporaryFilesAndEndOutOfMemory() {
  RemoveTemporaryFiles();
  std::fflush(stdout);
  static const char kReason[] = "plancopy: out of memory\n";
  ssize_t written = write(STDERR_FILENO, kReason, sizeof kReason - 1);
  static_cast<void>(written);  // nothing more can be told
  _exit(255);
}

void EndingSignals(sigset_t* set) {
  sigemptyset(set);
  for (int number : kEndingSignals) sigaddset(set, number);
}

}  // namespace

void HandleSignals() {
  std::set_new_handler(RemoveTemporaryFilesAndEndOutOfMemory);
  signal(SIGPIPE, SIG_IGN);
  signal(SIGXFSZ, SIG_IGN);
  for (int number : kEndingSignals) {
    struct sigaction action;
    if (sigaction(number, nullptr, &action) != 0) continue;
    if (action.sa_handler == SIG_IGN) continue;
    action = {};
    action.sa_handler = RemoveTemporaryFilesAndEnd;
    EndingSignals(&action.sa_mask);  // one removal at a time
    sigaction(number, &action, nullptr);
  }
}

void IgnoreEndingSignals() {
  for (int number : kEndingSignals) {
    struct sigaction action;
    if (sigaction(number, nullptr, &action) != 0) continue;
    if (action.sa_handler != RemoveTemporaryFilesAndEnd) continue;
    signal(number, SIG_IGN);  // discards one that is held
  }
}

HeldSignals::HeldSignals() {
  sigset_t held;
  EndingSignals(&held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int RememberTemporaryFile(const char* path) {
  int slot = FreeSlot();
  temporaryFile[slot] = CopyOf(path);
  return slot;
}

void RememberMadeFolder(const char* path) {
  if (madeFolders == madeFolderSlots) {
    int slots = madeFolderSlots == 0 ? 4 : madeFolderSlots * 2;
    char** grown = new char*[static_cast<std::size_t>(slots)]();
    for (int folder = 0; folder < madeFolders; ++folder) {
      grown[folder] = madeFolder[folder];
    }
    char** old = madeFolder;
    madeFolder = grown;
    madeFolderSlots = slots;
    delete[] old;
  }
  madeFolder[madeFolders] = CopyOf(path);
  ++madeFolders;
}

void ForgetMadeFolders() {
  int count = madeFolders;
  madeFolders = 0;
  for (int folder = 0; folder < count; ++folder) delete[] madeFolder[folder];
}

void ForgetTemporaryFile(int slot) {
  if (slot < 0 || slot >= temporaryFileSlots) return;
  char* path = temporaryFile[slot];
  temporaryFile[slot] = nullptr;
  delete[] path;
}

}  // namespace plancopy
