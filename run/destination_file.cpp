#include "run/destination_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "run/signals.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr int kMaxLinks = 40;  // as many as the system itself follows
constexpr int kNamingTries = 100;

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

const char* FolderPath(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

// Returns 0, or the error number.
int ReadLink(const std::string& path, std::string* target) {
  std::vector<char> buffer(PATH_MAX);
  ssize_t length = readlink(path.c_str(), buffer.data(), buffer.size());
  if (length < 0) return LastError();
  if (static_cast<std::size_t>(length) == buffer.size()) return ENAMETOOLONG;
  if (length == 0) return ENOENT;
  target->assign(buffer.data(), static_cast<std::size_t>(length));
  return 0;
}

// Follows the chain of symbolic links that `path` names to the file it ends
// at, which may not exist yet. Returns 0, or the error number of why the
// chain cannot be followed (a path through a regular file, a loop, a name
// too long...).
int FollowLinks(const std::string& path, Place* target) {
  std::string current = path;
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
    current = link[0] == '/' ? link : PlaceOf(current).folder + link;
  }
  return ELOOP;
}

// The longest name `folder` takes, or -1 with errno set when that cannot be
// told, as for a folder that does not exist.
long NameMax(const std::string& folder) {
  errno = 0;
  long longest = pathconf(FolderPath(folder), _PC_NAME_MAX);
  if (longest < 0 && errno == 0) return LONG_MAX;  // no limit
  return longest;
}

// The pattern of a temporary name, ".plancopy-XXXXXX", shortened to fit the
// folder's names; empty when not even the six letters that vary fit.
std::string TemporaryName(long nameMax) {
  const std::string prefix = ".plancopy-", unique = "XXXXXX";
  if (nameMax < static_cast<long>(unique.size())) return "";
  std::size_t room = static_cast<std::size_t>(nameMax) - unique.size();
  return prefix.substr(0, std::min(prefix.size(), room)) + unique;
}

// Replaces the pattern's final "XXXXXX" with random letters.
void FillInRandomLetters(std::string* name) {
  static constexpr char kLetters[] =
      "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  unsigned char random[6] = {};
  if (getrandom(random, sizeof random, 0) != sizeof random) {
    for (unsigned char& byte : random)
      byte = static_cast<unsigned char>(rand());
  }
  std::size_t start = name->size() - sizeof random;
  for (std::size_t i = 0; i < sizeof random; ++i) {
    (*name)[start + i] = kLetters[random[i] % (sizeof kLetters - 1)];
  }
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

// The file system or the kernel cannot make a file without a name.
bool RefusesUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
}

bool IsSameFile(const struct stat& first, const struct stat& second) {
  return first.st_dev == second.st_dev && first.st_ino == second.st_ino;
}

// Why the destination is refused when it is, through any link, the same
// regular file as an input; nullptr when it is not.
const char* SameFileAsAnInput(const std::string& name,
                              const InputFiles& inputs) {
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
  if (inputs.otherDrawings == nullptr) return nullptr;
  for (const struct stat& drawing : *inputs.otherDrawings) {
    if (IsSameFile(status, drawing)) {
      return "is the same file as a drawing of the design";
    }
  }
  return nullptr;
}

bool SameFolder(const std::string& first, const std::string& second) {
  struct stat one, other;
  if (stat(FolderPath(first), &one) == 0 &&
      stat(FolderPath(second), &other) == 0) {
    return IsSameFile(one, other);
  }
  return first == second;
}

// Whether two names end at the same file through their links, even where
// that file does not exist yet: the same folder and the same final name.
bool SameTarget(const std::string& first, const std::string& second) {
  struct stat one, other;
  if (stat(first.c_str(), &one) == 0 && stat(second.c_str(), &other) == 0) {
    return IsSameFile(one, other);
  }
  Place firstTarget, secondTarget;
  return FollowLinks(first, &firstTarget) == 0 &&
         FollowLinks(second, &secondTarget) == 0 &&
         firstTarget.name == secondTarget.name &&
         SameFolder(firstTarget.folder, secondTarget.folder);
}

std::string IdentityOf(const struct stat& status) {
  return std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
}

// Copies what `descriptor` holds, from its start, to `to`.
int CopyDescriptor(int descriptor, std::FILE* to) {
  std::vector<char> buffer(1 << 16);
  off_t offset = 0;
  for (;;) {
    ssize_t count = pread(descriptor, buffer.data(), buffer.size(), offset);
    if (count < 0) return LastError();
    if (count == 0) return 0;
    auto length = static_cast<std::size_t>(count);
    if (std::fwrite(buffer.data(), 1, length, to) != length) {
      return LastError();
    }
    offset += count;
  }
}

// Whether `name` can be opened for writing, without emptying it: 0, or the
// error number. A FIFO is not opened, since nobody may read it yet.
int WritableInPlace(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) == 0 && S_ISFIFO(status.st_mode)) {
    return access(name.c_str(), W_OK) == 0 ? 0 : LastError();
  }
  int descriptor = open(name.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666);
  if (descriptor < 0) return LastError();
  close(descriptor);
  return 0;
}

}  // namespace

std::string TargetIdentity(const std::string& name) {
  struct stat status;
  if (stat(name.c_str(), &status) == 0) return "file " + IdentityOf(status);
  Place target;
  if (FollowLinks(name, &target) != 0) return "name " + name;
  if (stat(FolderPath(target.folder), &status) != 0) {
    return "name " + target.Path();
  }
  return "in " + IdentityOf(status) + " " + target.name;
}

const char* RefusalOf(const std::string& name, const InputFiles& inputs,
                      const std::string& other) {
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  if (!other.empty() && SameTarget(name, other)) {
    return "is the same file as the destination";
  }
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    return access(name.c_str(), W_OK) == 0 ? nullptr
                                           : std::strerror(LastError());
  }
  Place target;
  int error = FollowLinks(name, &target);
  if (error != 0) return std::strerror(error);
  struct stat status;
  if (stat(target.Path().c_str(), &status) == 0) {
    if (S_ISDIR(status.st_mode)) return std::strerror(EISDIR);
    if (access(target.Path().c_str(), W_OK) != 0) {
      return std::strerror(LastError());
    }
    return nullptr;
  }
  if (errno != ENOENT) return std::strerror(LastError());
  if (access(FolderPath(target.folder), W_OK) != 0) {
    return std::strerror(LastError());
  }
  return nullptr;
}

const char* DestinationFile::Open(const std::string& name,
                                  const InputFiles& inputs,
                                  bool inPlaceAtTheEnd) {
  inPlaceAtTheEnd_ = inPlaceAtTheEnd;
  // Asked again, though RefusalOf was asked before anything was opened: a
  // library, or a design's later drawing, is opened only after a
  // conversion, and its name may end at an input by then.
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  // What the name ends at may be no file of a folder at all (a link to
  // /dev/stdout, whose target is a pipe's description): it is written in
  // place, as any device.
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    return OpenInPlace(name);
  }
  Place target;
  int error = FollowLinks(name, &target);
  if (error != 0) return std::strerror(error);
  if (target.name.empty()) return OpenInPlace(name);
  struct stat old;
  bool exists = lstat(target.Path().c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return std::strerror(LastError());
  if (exists && !CanReplace(target.Path(), old)) return OpenInPlace(name);
  long nameMax = NameMax(target.folder);
  if (nameMax < 0) return std::strerror(LastError());
  // The new file's name is given only at the end: it must fit now.
  if (target.name.size() > static_cast<std::size_t>(nameMax)) {
    return std::strerror(ENAMETOOLONG);
  }
  folder_ = target.folder;
  targetPath_ = target.Path();
  error = CreateNewFile(nameMax, exists ? &old : nullptr);
  if (error == 0) {
    way_ = Way::NewFile;
    return nullptr;
  }
  // A folder this user may not add to: the destination itself may still
  // be written, as it always could.
  if (error == EACCES || error == EPERM) return OpenInPlace(name);
  return std::strerror(error);
}

// Returns 0, EPERM when the new file cannot get what the old one has (so
// that the destination is written in place), or the error number of why no
// new file can be made.
int DestinationFile::CreateNewFile(long nameMax, const struct stat* old) {
  nameMax_ = nameMax;
  descriptor_ = open(FolderPath(folder_), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor_ < 0) {
    int error = LastError();
    if (!RefusesUnnamedFiles(error)) return error;
    error = CreateNamedFile(nameMax);
    if (error != 0) return error;
  }
  if (KeepAttributes(descriptor_, old)) stream_ = fdopen(descriptor_, "w");
  if (stream_ == nullptr) {
    int error = LastError();
    close(descriptor_);
    descriptor_ = -1;
    Discard();
    return error == ENOMEM ? error : EPERM;
  }
  return 0;
}

// The file with a temporary name that file systems without unnamed files
// get instead; returns 0 or the error number.
int DestinationFile::CreateNamedFile(long nameMax) {
  std::string name = TemporaryName(nameMax);
  if (name.empty()) return ENAMETOOLONG;
  std::string pattern = folder_ + name;
  std::vector<char> path(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
  // No signal may come between the file's creation and its record.
  HeldSignals held;
  descriptor_ = mkstemp(path.data());
  if (descriptor_ < 0) return LastError();
  record_ = RememberTemporaryFile(path.data());
  temporaryPath_ = path.data();
  return 0;
}

const char* DestinationFile::OpenInPlace(const std::string& name) {
  if (inPlaceAtTheEnd_) return OpenForTheEnd(name);
  way_ = Way::InPlace;
  stream_ = std::fopen(name.c_str(), "w");
  return stream_ == nullptr ? std::strerror(errno) : nullptr;
}

// The conversion goes to a new file in the temporary folder, to be copied
// into the destination when every file of the run is finished. Only a
// destination that can be written is worth it.
const char* DestinationFile::OpenForTheEnd(const std::string& name) {
  int error = WritableInPlace(name);
  if (error != 0) return std::strerror(error);
  const char* temporary = std::getenv("TMPDIR");
  folder_ = std::string(temporary != nullptr && *temporary != '\0' ? temporary
                                                                   : "/tmp") +
            "/";
  long nameMax = NameMax(folder_);
  if (nameMax < 0) return std::strerror(LastError());
  error = CreateNewFile(nameMax, nullptr);
  if (error != 0) return std::strerror(error);
  way_ = Way::CopyAtTheEnd;
  targetPath_ = name;
  struct stat status;
  device_ = stat(name.c_str(), &status) == 0 && !S_ISREG(status.st_mode);
  return nullptr;
}

int DestinationFile::Close() {
  if (way_ == Way::InPlace) {
    int error = CloseWritten(stream_, false);
    stream_ = nullptr;
    return error;
  }
  if (std::fflush(stream_) != 0) return LastError();
  if (std::ferror(stream_)) return EIO;  // its writer kept the reason
  if (fsync(descriptor_) != 0) return LastError();
  return 0;
}

// Links the unnamed file into its folder under a temporary name, the
// signal handler knowing it. Returns 0 or the error number.
int DestinationFile::GiveName() {
  if (!temporaryPath_.empty()) return 0;
  if (descriptor_ < 0) return EBADF;
  std::string name = TemporaryName(nameMax_);
  if (name.empty()) return ENAMETOOLONG;
  std::string descriptorPath = "/proc/self/fd/" + std::to_string(descriptor_);
  HeldSignals held;
  for (int tries = 0; tries < kNamingTries; ++tries) {
    FillInRandomLetters(&name);
    std::string path = folder_ + name;
    record_ = RememberTemporaryFile(path.c_str());
    int linked = linkat(AT_FDCWD, descriptorPath.c_str(), AT_FDCWD,
                        path.c_str(), AT_SYMLINK_FOLLOW);
    // Without /proc, the system may still link the descriptor itself.
    if (linked != 0 && errno == ENOENT) {
      linked = linkat(descriptor_, "", AT_FDCWD, path.c_str(), AT_EMPTY_PATH);
    }
    if (linked == 0) {
      temporaryPath_ = path;
      return 0;
    }
    int error = LastError();
    ForgetTemporaryFile(record_);
    record_ = -1;
    if (error != EEXIST) return error;
  }
  return EEXIST;
}

int DestinationFile::Set() {
  int error = GiveName();
  if (error != 0) return error;
  error = std::fclose(stream_) != 0 ? LastError() : 0;
  stream_ = nullptr;
  descriptor_ = -1;
  return error;
}

int DestinationFile::Replace() {
  if (way_ == Way::InPlace || way_ == Way::Placed) return 0;
  if (way_ == Way::CopyAtTheEnd) {
    int error = CopyInPlace();
    Discard();
    if (error == 0) way_ = Way::Placed;
    return error;
  }
  int error = GiveName();
  if (error != 0) return error;
  {
    HeldSignals held;
    if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) == 0) {
      ForgetTemporaryFile(record_);
      record_ = -1;
      temporaryPath_.clear();
      Discard();
      way_ = Way::Placed;
      return 0;
    }
  }
  // Where the system refuses the rename (a target mounted on its own, say),
  // the target is written in place after all.
  error = CopyInPlace();
  Discard();
  if (error == 0) way_ = Way::Placed;
  return error;
}

// Copies the finished file into the target, emptied first, as writing in
// place would have left it.
int DestinationFile::CopyInPlace() {
  int from = descriptor_;
  if (from < 0) from = open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return LastError();
  std::FILE* target = std::fopen(targetPath_.c_str(), "w");
  int error = target == nullptr ? LastError() : CopyDescriptor(from, target);
  int closeError = target == nullptr ? 0 : CloseWritten(target, false);
  if (from != descriptor_) close(from);
  return error != 0 ? error : closeError;
}

void DestinationFile::Discard() {
  if (stream_ != nullptr) {
    std::fclose(stream_);  // closes the new file's descriptor too
    descriptor_ = -1;
    stream_ = nullptr;
  }
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (temporaryPath_.empty()) return;
  HeldSignals held;
  unlink(temporaryPath_.c_str());
  ForgetTemporaryFile(record_);
  record_ = -1;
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
