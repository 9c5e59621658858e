// The only writable objects of the program live here: a signal handler can
// reach nothing that a run owns.
#include "run/signals.h"

#include <limits.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <new>

namespace plancopy {

namespace {

// A run writes at most two files at once: the destination and the symbol
// library beside it.
constexpr int kTemporaryFiles = 2;
volatile sig_atomic_t temporaryFileKnown[kTemporaryFiles] = {0, 0};
char temporaryFile[kTemporaryFiles][PATH_MAX];

constexpr int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP};

// Async-signal-safe calls only.
void RemoveTemporaryFiles() {
  for (int slot = 0; slot < kTemporaryFiles; ++slot) {
    if (temporaryFileKnown[slot]) unlink(temporaryFile[slot]);
  }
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

HeldSignals::HeldSignals() {
  sigset_t held;
  EndingSignals(&held);
  sigprocmask(SIG_BLOCK, &held, &previous_);
}

HeldSignals::~HeldSignals() { sigprocmask(SIG_SETMASK, &previous_, nullptr); }

int RememberTemporaryFile(const char* path) {
  std::size_t length = std::strlen(path);
  if (length >= sizeof temporaryFile[0]) return -1;
  for (int slot = 0; slot < kTemporaryFiles; ++slot) {
    if (temporaryFileKnown[slot]) continue;
    std::memcpy(temporaryFile[slot], path, length + 1);
    temporaryFileKnown[slot] = 1;
    return slot;
  }
  return -1;
}

void ForgetTemporaryFile(int slot) { temporaryFileKnown[slot] = 0; }

}  // namespace plancopy
