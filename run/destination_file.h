// The destination file of a run on disk: how it is opened, and how the new
// one takes the old one's place.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <string>

namespace plancopy {

// The inputs of a run, as the system describes them: the destination must
// be neither.
struct Inputs {
  struct stat source;
  struct stat library;
};

// The destination is written to a new temporary file in the folder of the
// final target (its symbolic links followed), which takes the target's place
// only once the conversion is complete: a run that fails or is stopped
// leaves the old destination as it was. Where a new file could not keep what
// the user has (the target is no regular file, has several names or another
// owner, or no file can be created beside it), the destination is written in
// place, emptied at the start.
class DestinationFile {
 public:
  DestinationFile() = default;
  ~DestinationFile();  // removes a temporary file left unfinished
  DestinationFile(const DestinationFile&) = delete;
  DestinationFile& operator=(const DestinationFile&) = delete;

  // Opens the destination `name` for writing. Returns nullptr, or the reason
  // why the destination cannot be written; nothing was changed then.
  const char* Open(const std::string& name, const Inputs& inputs);

  std::FILE* stream() const { return stream_; }

  // Closes the stream; a temporary file is synced to disk first. Returns 0,
  // or the system's error number of the first step that failed.
  int Close();
  // Lets the closed temporary file take the target's place (nothing to do
  // for a destination written in place). Returns 0, or the error number.
  int Replace();

 private:
  bool OpenTemporary(const std::string& name);
  bool CreateTemporary(const std::string& folder, long nameMax,
                       const struct stat* old);
  const char* OpenInPlace(const std::string& name);
  int TakeTargetsPlace();
  void RemoveTemporary();

  std::FILE* stream_ = nullptr;
  std::string temporaryPath_;  // empty when written in place
  int record_ = -1;            // of its name, for the signal handler
  std::string targetPath_;
};

// Why the output `name` could not be written, told without touching
// anything: it is an input or the output `other` (when one is given)
// through some link, or the system would refuse it (a folder, a folder
// that does not exist or cannot be written). nullptr when it can be tried.
const char* RefusalOf(const std::string& name, const Inputs& inputs,
                      const std::string& other);

// Flushes, syncs to disk when asked, and closes a stream that was written,
// checking every step. Returns 0, or the first failure's error number.
int CloseWritten(std::FILE* stream, bool sync);

}  // namespace plancopy
