// The names of things: the folder of a path, where its links end, and
// whether two names are one file.
#pragma once

#include <sys/stat.h>

#include <string>

namespace plancopy {

// A file's folder (with its final "/", empty for the current folder) and
// its name in that folder.
struct PathPlace {
  std::string folder;
  std::string name;
  std::string Path() const { return folder + name; }
};

PathPlace PlaceOf(const std::string& path);

// The folder of `path` with its final "/"; empty for the current folder.
std::string FolderOf(const std::string& path);

// A folder as the system takes it: "." for the current one.
const char* FolderPath(const std::string& folder);

// Follows the chain of symbolic links that `path` names to the file it
// ends at, which may not exist yet. Returns 0, or the error number of why
// the chain cannot be followed (a path through a regular file, a loop, a
// name too long...).
int FollowLinks(const std::string& path, PathPlace* target);

bool IsSameFile(const struct stat& one, const struct stat& other);

// Whether two names end at the same file through their links, even where
// that file does not exist yet: the same folder and the same final name.
bool SameTarget(const std::string& one, const std::string& other);

// What `name` ends at, through its links, as a text that two names share
// exactly when they end at the same file, even one that does not exist yet
// (the same folder and final name).
std::string TargetIdentity(const std::string& name);
// The same for the file `status` describes.
std::string TargetIdentity(const struct stat& status);

// `path` without "." parts and doubled slashes, so that two spellings of
// one file in a design read alike.
std::string NormalPath(const std::string& path);

}  // namespace plancopy
