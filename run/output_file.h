// One output of a run: made when the run takes its destination, written by
// a conversion, then put in place by the commit, or abandoned.
#pragma once

#include <sys/stat.h>

#include <cstdint>
#include <cstdio>
#include <string>
#include <string_view>

#include "run/commit_plan.h"
#include "run/refusals.h"
#include "text/destination.h"

namespace plancopy {

// The conversion is written to a new file that has no name until it takes
// its place, so that not even a killed run leaves it behind; where the file
// system cannot make such a file, it gets a hidden temporary name instead.
// A new file in the folder of the final target (its symbolic links
// followed) is renamed over the target. Where a new file could not keep
// what the user has (the target is no regular file, has several names,
// another owner or a group the new file cannot get, is a mount point, or
// the folder takes no new file from this user), the new file is made in
// the temporary folder and the target is written from it at the commit.
class OutputFile final : public Sink {
 public:
  OutputFile() = default;
  ~OutputFile() { Abandon(); }
  OutputFile(const OutputFile&) = delete;
  OutputFile& operator=(const OutputFile&) = delete;

  // Makes the new file for the destination `name`. Returns nullptr, or the
  // reason why the destination cannot be written; nothing was changed then.
  const char* Create(const std::string& name, const InputFiles& inputs);
  // Writes to `stream`, which the caller opened; the commit closes it.
  void Give(std::FILE* stream);

  OutputKind kind() const { return kind_; }
  // The target's folder, with its final "/"; empty for the current one.
  const std::string& folder() const { return folder_; }

  int Write(const char* bytes, std::size_t count) override;
  int WriteOver(long long offset, std::string_view bytes) override;

  // Names the finished new file and closes it, synced, for runs that
  // finish more files than they may hold open.
  int SetAside();
  // Whether the new file holds a descriptor: neither set aside nor gone.
  bool HeldOpen() const { return descriptor_ >= 0; }

  // The steps of the commit; each returns 0, or the error number. A device
  // is handed the bytes of its copy, a stream the caller gave is flushed
  // and closed.
  int HandOver();
  int SyncNewFile();
  int Reserve();
  int WriteInPlace();
  int Rename();

  // Removes a new file that did not take its place and lets go of the
  // target, at once.
  void Abandon();

 private:
  const char* CreateCopy(const std::string& name, OutputKind kind);
  int CreateNewFile(long nameMax, const struct stat* old);
  int CreateNamedFile(long nameMax);
  int GiveName();
  int CopyTo(int target, bool atOffsets);
  int OpenTarget();
  int CloseTarget(int error);
  void StartWriteBack();

  OutputKind kind_ = OutputKind::New;
  std::FILE* given_ = nullptr;  // a stream the caller gave
  int standard_ = -1;    // the standard descriptor a device output goes to
  int descriptor_ = -1;  // of the new file, until it is set aside
  bool setAside_ = false;
  std::string temporaryPath_;  // its name, once it has one
  int record_ = -1;            // of that name, for the signal handler
  long nameMax_ = 0;           // the longest name the folder takes
  std::string folder_;
  std::string targetPath_;
  int target_ = -1;  // a target written in place, while it is
  long long size_ = 0;
  long long writeBackFrom_ = 0;  // the first byte not yet handed to the disk
  std::string reason_;  // of a refusal that names more than the system's
};

}  // namespace plancopy
