#include "run/folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <set>
#include <cerrno>
#include <tuple>

namespace plancopy {

namespace {

struct OpenFolder {
  std::string name;
  int descriptor;
  dev_t device;
  ino_t inode;
};

bool ComesFirst(const OpenFolder& first, const OpenFolder& second) {
  return std::tie(first.device, first.inode) <
         std::tie(second.device, second.inode);
}

bool IsSameFolder(const OpenFolder& first, const OpenFolder& second) {
  return first.device == second.device && first.inode == second.inode;
}

// Each name once: a design names the same folder for many files.
std::vector<OpenFolder> OpenEach(const std::vector<std::string>& names) {
  std::vector<OpenFolder> opened;
  std::set<std::string> seen;
  for (const std::string& name : names) {
    if (!seen.insert(name).second) continue;
    const char* path = name.empty() ? "." : name.c_str();
    int descriptor = open(path, O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
      close(descriptor);
      continue;
    }
    opened.push_back({name, descriptor, status.st_dev, status.st_ino});
  }
  return opened;
}

// A signal that interrupts the wait either ends the run or was ignored.
void Lock(int descriptor) {
  while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace

LockedFolders::LockedFolders(const std::vector<std::string>& names) {
  std::vector<OpenFolder> opened = OpenEach(names);
  std::sort(opened.begin(), opened.end(), ComesFirst);
  for (std::size_t i = 0; i < opened.size(); ++i) {
    if (i > 0 && IsSameFolder(opened[i - 1], opened[i])) {
      close(opened[i].descriptor);
      continue;
    }
    Lock(opened[i].descriptor);
    folders_.push_back({opened[i].name, opened[i].descriptor});
  }
}

LockedFolders::~LockedFolders() {
  for (const Folder& folder : folders_) close(folder.descriptor);
}

int LockedFolders::Sync(std::string* failedFolder) const {
  for (const Folder& folder : folders_) {
    // Some file systems cannot sync a folder: nothing to be done there.
    if (fsync(folder.descriptor) == 0 || errno == EINVAL) continue;
    *failedFolder = folder.name.empty() ? "." : folder.name;
    return errno;
  }
  return 0;
}

}  // namespace plancopy
