// The destination file of a run on disk: how it is opened, and how the new
// one takes the old one's place.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

namespace plancopy {

// The inputs of a run, as the system describes them: the destination must
// be neither.
struct InputFiles {
  struct stat source;
  struct stat library;
  // The other drawings of a design converted in one run; none for one
  // drawing alone.
  const std::vector<struct stat>* otherDrawings = nullptr;
};

// The destination is written to a new file in the folder of the final
// target (its symbolic links followed), which takes the target's place only
// once the conversion is complete: a run that fails or is stopped leaves the
// old destination as it was. The new file has no name until just before it
// takes its place, so that not even a killed run leaves it behind; where the
// file system cannot make such a file, it gets a hidden temporary name
// instead. Where a new file could not keep what the user has (the target is
// no regular file, has several names, another owner or a group the new file
// cannot get, or the folder takes no new file from this user), the
// destination is written in place, emptied at the start.
class DestinationFile {
 public:
  DestinationFile() = default;
  ~DestinationFile() { Discard(); }
  DestinationFile(const DestinationFile&) = delete;
  DestinationFile& operator=(const DestinationFile&) = delete;

  // Opens the destination `name` for writing. Returns nullptr, or the reason
  // why the destination cannot be written; nothing was changed then. With
  // `inPlaceAtTheEnd`, a destination to be written in place is written
  // there only by Replace, from a new file in the temporary folder: so that
  // runs of several drawings touch no file before all are finished.
  const char* Open(const std::string& name, const InputFiles& inputs,
                   bool inPlaceAtTheEnd = false);

  std::FILE* stream() const { return stream_; }

  // Whether a new file is to take the target's place by its rename.
  bool IsNew() const { return way_ == Way::NewFile; }
  // Whether the target is to be written in place from the new file, and
  // whether it is no regular file (a device, a FIFO): nothing to lose there,
  // and a FIFO waits for its reader.
  bool IsCopiedAtTheEnd() const { return way_ == Way::CopyAtTheEnd; }
  bool WritesADevice() const { return IsCopiedAtTheEnd() && device_; }
  // The target's folder, with its final "/"; empty for the current one.
  const std::string& folder() const { return folder_; }

  // Ends the writing: a new file is synced to disk and stays open for
  // Replace, a destination written in place is closed. Returns 0, or the
  // system's error number of the first step that failed.
  int Close();
  // Lets the closed new file take the target's place (nothing to do for a
  // destination written in place). Returns 0, or the error number.
  int Replace();
  // Gives the closed new file its temporary name and closes its
  // descriptor, for runs that finish more files than they may hold open;
  // Replace then renames it. Returns 0, or the error number.
  int Set();
  // Removes a new file that did not take its place, at once.
  void Discard();

 private:
  int CreateNewFile(long nameMax, const struct stat* old);
  int CreateNamedFile(long nameMax);
  const char* OpenInPlace(const std::string& name);
  const char* OpenForTheEnd(const std::string& name);
  int GiveName();
  int CopyInPlace();

  // How the destination is written: in place at once, to a new file that
  // takes its place, or to a new file copied into it at the end.
  enum class Way { InPlace, NewFile, CopyAtTheEnd, Placed };

  Way way_ = Way::InPlace;
  bool inPlaceAtTheEnd_ = false;
  bool device_ = false;  // the target is no regular file
  std::FILE* stream_ = nullptr;
  int descriptor_ = -1;        // of a new file, until it is set or placed
  std::string temporaryPath_;  // its name, once it has one
  int record_ = -1;            // of that name, for the signal handler
  long nameMax_ = 0;           // the longest name the folder takes
  std::string folder_;
  std::string targetPath_;
};

// Why the output `name` could not be written, told without touching
// anything: it is an input or the output `other` (when one is given)
// through some link, or the system would refuse it (a folder, a folder
// that does not exist or cannot be written). nullptr when it can be tried.
const char* RefusalOf(const std::string& name, const InputFiles& inputs,
                      const std::string& other);

// What `name` ends at, through its links, as a text that two names share
// exactly when they end at the same file, even one that does not exist yet
// (the same folder and final name).
std::string TargetIdentity(const std::string& name);

// Flushes, syncs to disk when asked, and closes a stream that was written,
// checking every step. Returns 0, or the first failure's error number.
int CloseWritten(std::FILE* stream, bool sync);

}  // namespace plancopy
