// The signals that end a run: the temporary destination goes with it.
#pragma once

#include <signal.h>

namespace plancopy {

// Ignores SIGPIPE and SIGXFSZ, so that a closed pipe or a file-size limit
// makes a write fail instead of ending the run, and lets SIGINT, SIGTERM and
// SIGHUP remove the temporary files before they end it as they would have.
// A signal that was ignored at start stays ignored (as under nohup). Memory
// that cannot be had ends the run too, after its temporary files, with
// "plancopy: out of memory" and the status 255.
void HandleSignals();

// From now on SIGINT, SIGTERM and SIGHUP are ignored, one that is held
// included, where HandleSignals set them up: once every file is in place,
// a signal no longer changes what the run did.
void IgnoreEndingSignals();

// Holds SIGINT, SIGTERM and SIGHUP while it lives, so that a temporary file
// and the record of its name change together.
class HeldSignals {
 public:
  HeldSignals();
  ~HeldSignals();
  HeldSignals(const HeldSignals&) = delete;
  HeldSignals& operator=(const HeldSignals&) = delete;

 private:
  sigset_t previous_;
};

// Records `path` as a file a signal (or a failed allocation) removes;
// returns the record's number. Call both with the signals held.
int RememberTemporaryFile(const char* path);
void ForgetTemporaryFile(int record);

// Records a folder the run made, which a signal (or a failed allocation)
// removes when it is empty, the last made first; forgets them all once the
// run keeps or removes them itself. Call both with the signals held.
void RememberMadeFolder(const char* path);
void ForgetMadeFolders();

}  // namespace plancopy
