// The folders new files take their places in: locked against another run
// while they do, and synced once they have.
#pragma once

#include <string>
#include <vector>

namespace plancopy {

// Locks each folder of `folders` (names with their final "/", empty for the
// current folder) while it lives, each folder once, in one fixed order, so
// that two runs replacing files in the same folders neither mix their files
// nor wait on each other. The lock is advisory (flock): it binds runs of
// this program. A folder that cannot be opened is left unlocked, and so are
// the folders beyond the first 128, which a design may name.
class LockedFolders {
 public:
  explicit LockedFolders(const std::vector<std::string>& folders);
  ~LockedFolders();
  LockedFolders(const LockedFolders&) = delete;
  LockedFolders& operator=(const LockedFolders&) = delete;

 private:
  struct Folder {
    std::string name;
    int descriptor;
  };
  std::vector<Folder> folders_;
};

// The names of `folders` a LockedFolders opens, in the order it opens
// them: each name once, sorted, the first 128.
std::vector<std::string> FoldersToLock(const std::vector<std::string>& folders);

// Syncs `folder` to disk, so that the renames into it last. Returns 0, or
// the error number.
int SyncFolder(const std::string& folder);

}  // namespace plancopy
