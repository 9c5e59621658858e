/*
 * Splits paths as text and asks the system about files, to tell whether two names end at one file
 * through their links. Existing files are compared by device and inode number. For a file not
 * there yet, FollowLinks walks the chain by hand, and the last folder and name stand in for it.
 */
#include "run/paths.h"

#include <limits.h>
#include <unistd.h>

#include <cerrno>
#include <filesystem>
#include <vector>

#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr int kMaxLinks = 40;  // as many as the system itself follows

// Returns 0, or the error number.
int ReadLink(const std::string& path, std::string* target) {
  std::vector<char> buffer(PATH_MAX);
  ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) return LastError();
  // readlink cuts a long target without an error, so a full buffer may hold only part of it.
  if (static_cast<std::size_t>(length) == buffer.size()) return ENAMETOOLONG;
  if (length == 0) return ENOENT;
  target->assign(buffer.data(), static_cast<std::size_t>(length));
  return 0;
}

bool SameFolder(const std::string& one, const std::string& other) {
  struct stat first, second;
  if (stat(FolderPath(one), &first) == 0 &&
      stat(FolderPath(other), &second) == 0) {
    return IsSameFile(first, second);
  }
  return one == other;
}

std::string IdentityOf(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

}  // namespace

PathPlace PlaceOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

std::string FolderOf(const std::string& path) { return PlaceOf(path).folder; }

// The result may point into `folder`, which must outlive it.
const char* FolderPath(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

int FollowLinks(const std::string& path, PathPlace* target) {
  std::string current = path;
  // Forty links can be followed; the 41st pass succeeds only on a name that is no link, or is
  // missing.
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status;
    if (lstat(current.c_str(), &status) != 0) {
      if (errno != ENOENT) return LastError();
      *target = PlaceOf(current);
      return 0;
    }
    if (!S_ISLNK(status.st_mode)) {
      *target = PlaceOf(current);
      return 0;
    }
    std::string link;
    int error = ReadLink(current, &link);
    if (error != 0) return error;
    // A relative link starts from the folder holding it: "a/b" linking to "c" becomes "a/c", while
    // "/c" replaces the whole path.
    current = link[0] == '/' ? link : FolderOf(current) + link;
  }
  return ELOOP;
}

bool IsSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

bool SameTarget(const std::string& one, const std::string& other) {
  if (one == other) return true;
  struct stat first, second;
  if (stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0) {
    return IsSameFile(first, second);
  }
  PathPlace firstTarget, secondTarget;
  return FollowLinks(one, &firstTarget) == 0 &&
         FollowLinks(other, &secondTarget) == 0 &&
         firstTarget.name == secondTarget.name &&
         SameFolder(firstTarget.folder, secondTarget.folder);
}

std::string TargetIdentity(const struct stat& status) {
  return "file " + IdentityOf(status);
}

// The first word keeps three kinds apart: "file 5:12" exists, "in 5:7 a.sch" is missing from
// folder 5:7, and "name ..." is left when the chain or its folder cannot be reached.
std::string TargetIdentity(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) == 0) return "file " + IdentityOf(status);
  PathPlace target;
  if (FollowLinks(name, &target) != 0) return "name " + name;
  if (stat(FolderPath(target.folder), &status) != 0) {
    return "name " + target.Path();
  }
  return "in " + IdentityOf(status) + " " + target.name;
}

// Works on the text alone: "a/./b//c" gives "a/b/c", and "a/../b" gives "b" without asking whether
// "a" is a link.
std::string NormalPath(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

}  // namespace plancopy
