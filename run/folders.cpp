#include "run/folders.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <tuple>

#include "run/paths.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr std::size_t kMostHeld = 128;

struct OpenFolder {
  std::string name;
  int descriptor;
  struct stat status;
};

bool ComesFirst(const OpenFolder& first, const OpenFolder& second) {
  return std::tie(first.status.st_dev, first.status.st_ino) <
         std::tie(second.status.st_dev, second.status.st_ino);
}

std::vector<OpenFolder> OpenEach(const std::vector<std::string>& names) {
  std::vector<OpenFolder> opened;
  for (const std::string& name : names) {
    int descriptor = open(FolderPath(name), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) continue;
    struct stat status;
    if (fstat(descriptor, &status) != 0) {
      close(descriptor);
      continue;
    }
    opened.push_back({name, descriptor, status});
  }
  return opened;
}

// A signal that interrupts the wait either ends the run or was ignored.
void Lock(int descriptor) {
  while (flock(descriptor, LOCK_EX) != 0 && errno == EINTR) {
  }
}

}  // namespace

std::vector<std::string> FoldersToLock(
    const std::vector<std::string>& folders) {
  // Each name once: a design names the same folder for many files.
  std::vector<std::string> held = folders;
  std::sort(held.begin(), held.end());
  held.erase(std::unique(held.begin(), held.end()), held.end());
  // A design may name more folders than descriptors are free: the others
  // go without the lock.
  if (held.size() > kMostHeld) held.resize(kMostHeld);
  return held;
}

LockedFolders::LockedFolders(const std::vector<std::string>& names) {
  std::vector<OpenFolder> opened = OpenEach(FoldersToLock(names));
  std::sort(opened.begin(), opened.end(), ComesFirst);
  for (std::size_t i = 0; i < opened.size(); ++i) {
    if (i > 0 && IsSameFile(opened[i - 1].status, opened[i].status)) {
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

int SyncFolder(const std::string& folder) {
  int descriptor = open(FolderPath(folder), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (descriptor < 0) return LastError();
  // Some file systems cannot sync a folder: nothing to be done there.
  int error = fsync(descriptor) == 0 || errno == EINVAL ? 0 : LastError();
  close(descriptor);
  return error;
}

}  // namespace plancopy
