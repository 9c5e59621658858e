#include "run/destination_file.h"

#include <limits.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include "run/signals.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr int kMaxLinks = 40;  // as many as the system itself follows

// A file's folder (with its final "/", empty for the current folder) and its
// name in that folder.
struct Place {
  std::string folder;
  std::string name;
  std::string Path() const { return folder + name; }
};

Place PlaceOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {"", path};
  return {path.substr(0, slash + 1), path.substr(slash + 1)};
}

bool ReadLink(const std::string& path, std::string* target) {
  std::vector<char> buffer(PATH_MAX);
  ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length <= 0 || static_cast<std::size_t>(length) == buffer.size()) {
    return false;
  }
  target->assign(buffer.data(), static_cast<std::size_t>(length));
  return true;
}

// Follows the chain of symbolic links that `path` names to the file it ends
// at, which may not exist yet. False when the chain cannot be followed (a
// path through a regular file, a loop...): writing in place tells why.
bool FollowLinks(const std::string& path, Place* target) {
  std::string current = path;
  for (int links = 0; links <= kMaxLinks; ++links) {
    struct stat status;
    bool exists = lstat(current.c_str(), &status) == 0;
    if (!exists && errno != ENOENT) return false;
    if (!exists || !S_ISLNK(status.st_mode)) {
      *target = PlaceOf(current);
      return true;
    }
    std::string link;
    if (!ReadLink(current, &link)) return false;
    current = link[0] == '/' ? link : PlaceOf(current).folder + link;
  }
  return false;
}

// The longest name `folder` takes; -1 when that cannot be told, as for a
// folder that does not exist.
long NameMax(const std::string& folder) {
  errno = 0;
  long longest = pathconf(folder.empty() ? "." : folder.c_str(), _PC_NAME_MAX);
  if (longest < 0 && errno == 0) return LONG_MAX;  // no limit
  return longest;
}

// The pattern mkstemp fills in: ".plancopy-XXXXXX", shortened to fit the
// folder's names; empty when not even the six letters it replaces fit.
std::string TemporaryName(long nameMax) {
  const std::string prefix = ".plancopy-", unique = "XXXXXX";
  if (nameMax < static_cast<long>(unique.size())) return "";
  std::size_t room = static_cast<std::size_t>(nameMax) - unique.size();
  return prefix.substr(0, std::min(prefix.size(), room)) + unique;
}

// A new file can take the place of `old` and keep what the user has when
// `old` is a regular file of this user with no other name. It must also be
// writable: where it is not, writing in place refuses it as it always did.
bool CanReplace(const std::string& path, const struct stat& old) {
  return S_ISREG(old.st_mode) && old.st_nlink == 1 && old.st_uid == geteuid() &&
         access(path.c_str(), W_OK) == 0;
}

// What fopen gives a new file: the umask can only be read by setting it.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the group and mode of `old`, or the mode of a file
// that fopen creates when there is none. The mode comes last, since a change
// of group may clear its set-id bits.
bool KeepAttributes(int descriptor, const struct stat* old) {
  if (old == nullptr) return fchmod(descriptor, NewFileMode()) == 0;
  struct stat now;
  if (fstat(descriptor, &now) != 0) return false;
  if (now.st_gid != old->st_gid &&
      fchown(descriptor, static_cast<uid_t>(-1), old->st_gid) != 0) {
    return false;
  }
  return fchmod(descriptor, old->st_mode & 07777) == 0;
}

bool IsSameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Why the destination is refused when it is, through any link, the same
// regular file as an input; nullptr when it is not.
const char* SameFileAsAnInput(const std::string& name, const Inputs& inputs) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || !S_ISREG(status.st_mode)) {
    return nullptr;
  }
  if (IsSameFile(status, inputs.source)) {
    return "is the same file as the drawing";
  }
  if (IsSameFile(status, inputs.library)) {
    return "is the same file as the library";
  }
  return nullptr;
}

// The file a name ends at, through its links; false when it cannot be told.
bool SameTarget(const std::string& first, const std::string& second) {
  struct stat one, other;
  if (stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0) {
    return IsSameFile(one, other);
  }
  Place firstTarget, secondTarget;
  return FollowLinks(first, &firstTarget) &&
         FollowLinks(second, &secondTarget) &&
         firstTarget.Path() == secondTarget.Path();
}

int CopyStream(std::FILE* from, std::FILE* to) {
  std::vector<char> buffer(1 << 16);
  std::size_t count;
  while ((count = std::fread(buffer.data(), 1, buffer.size(), from)) > 0) {
    if (std::fwrite(buffer.data(), 1, count, to) != count) return LastError();
  }
  return std::ferror(from) ? LastError() : 0;
}

// Copies the finished file into the target, emptied first, as writing in
// place would have left it.
int CopyInPlace(const std::string& from, const std::string& to) {
  std::FILE* source = std::fopen(from.c_str(), "rb");
  if (source == nullptr) return LastError();
  std::FILE* target = std::fopen(to.c_str(), "w");
  if (target == nullptr) {
    int error = LastError();
    std::fclose(source);
    return error;
  }
  int error = CopyStream(source, target);
  int closeError = CloseWritten(target, false);
  std::fclose(source);
  return error != 0 ? error : closeError;
}

}  // namespace

const char* RefusalOf(const std::string& name, const Inputs& inputs,
                      const std::string& other) {
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  if (!other.empty() && SameTarget(name, other)) {
    return "is the same file as the destination";
  }
  Place target;
  if (!FollowLinks(name, &target)) return std::strerror(ELOOP);
  struct stat status;
  if (stat(target.Path().c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (access(target.Path().c_str(), W_OK) != 0) {
      return std::strerror(LastError());
    }
    return nullptr;
  }
  if (errno != ENOENT) return std::strerror(LastError());
  const std::string folder = target.folder.empty() ? "." : target.folder;
  if (access(folder.c_str(), W_OK) != 0) return std::strerror(LastError());
  return nullptr;
}

DestinationFile::~DestinationFile() {
  if (stream_ != nullptr) std::fclose(stream_);
  RemoveTemporary();
}

const char* DestinationFile::Open(const std::string& name,
                                  const Inputs& inputs) {
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  if (OpenTemporary(name)) return nullptr;
  return OpenInPlace(name);
}

// False when the destination is to be written in place: it cannot be
// replaced keeping what the user has, or no file can be created beside it.
bool DestinationFile::OpenTemporary(const std::string& name) {
  Place target;
  if (!FollowLinks(name, &target) || target.name.empty()) return false;
  long nameMax = NameMax(target.folder);
  if (nameMax < 0) return false;
  struct stat old;
  if (lstat(target.Path().c_str(), &old) == 0) {
    if (!CanReplace(target.Path(), old)) return false;
    if (!CreateTemporary(target.folder, nameMax, &old)) return false;
  } else {
    if (errno != ENOENT) return false;
    // A new name too long for its folder is refused in place, as always.
    if (target.name.size() > static_cast<std::size_t>(nameMax)) return false;
    if (!CreateTemporary(target.folder, nameMax, nullptr)) return false;
  }
  targetPath_ = target.Path();
  return true;
}

bool DestinationFile::CreateTemporary(const std::string& folder, long nameMax,
                                      const struct stat* old) {
  std::string name = TemporaryName(nameMax);
  if (name.empty()) return false;
  std::string pattern = folder + name;
  std::vector<char> path(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
  int descriptor;
  {
    // No signal may come between the file's creation and its record.
    HeldSignals held;
    descriptor = mkstemp(path.data());
    if (descriptor < 0) return false;
    record_ = RememberTemporaryFile(path.data());
    if (record_ < 0) {
      unlink(path.data());
      close(descriptor);
      return false;
    }
  }
  temporaryPath_ = path.data();
  if (KeepAttributes(descriptor, old)) stream_ = fdopen(descriptor, "w");
  if (stream_ == nullptr) {
    close(descriptor);
    RemoveTemporary();
    return false;
  }
  return true;
}

const char* DestinationFile::OpenInPlace(const std::string& name) {
  stream_ = std::fopen(name.c_str(), "w");
  return stream_ == nullptr ? std::strerror(errno) : nullptr;
}

int DestinationFile::Close() {
  int error = CloseWritten(stream_, !temporaryPath_.empty());
  stream_ = nullptr;
  return error;
}

int DestinationFile::Replace() {
  if (temporaryPath_.empty()) return 0;
  int error = TakeTargetsPlace();
  RemoveTemporary();
  return error;
}

// Where the system refuses the rename (a target mounted on its own, say),
// the target is written in place after all.
int DestinationFile::TakeTargetsPlace() {
  {
    HeldSignals held;
    if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0) {
      ForgetTemporaryFile(record_);
      temporaryPath_.clear();
      return 0;
    }
  }
  return CopyInPlace(temporaryPath_, targetPath_);
}

void DestinationFile::RemoveTemporary() {
  if (temporaryPath_.empty()) return;
  HeldSignals held;
  unlink(temporaryPath_.c_str());
  ForgetTemporaryFile(record_);
  temporaryPath_.clear();
}

int CloseWritten(std::FILE* stream, bool sync) {
  int error = 0;
  if (std::fflush(stream) != 0) {
    error = LastError();
  } else if (std::ferror(stream)) {
    error = EIO;  // an earlier write failed; its writer kept the reason
  } else if (sync && fsync(fileno(stream)) != 0) {
    error = LastError();
  }
  if (std::fclose(stream) != 0 && error == 0) error = LastError();
  return error;
}

}  // namespace plancopy
