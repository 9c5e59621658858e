#include "run/output_file.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <sys/random.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "run/paths.h"
#include "run/signals.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr int kNamingTries = 100;
constexpr std::size_t kCopyBytes = 1 << 16;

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

// A file mounted on its own cannot be renamed over.
bool IsMountPoint(const PathPlace& target, const struct stat& old) {
  struct stat folder;
  return stat(FolderPath(target.folder), &folder) == 0 &&
         folder.st_dev != old.st_dev;
}

// What a file created by open gets: the umask can only be read by setting
// it.
mode_t NewFileMode() {
  mode_t mask = umask(0);
  umask(mask);
  return 0666 & ~mask;
}

// Gives the new file the group and mode of `old`, or the mode of a new
// file when there is none, each only where it differs: a file system that
// keeps no modes (FAT) gives every file the same. The mode comes last,
// since a change of group may clear its set-id bits. False when a change
// that is needed is refused; a new destination keeps the mode the file
// system gives it then.
bool KeepAttributes(int descriptor, const struct stat* old) {
  struct stat now;
  if (fstat(descriptor, &now) != 0) return false;
  if (old != nullptr && now.st_gid != old->st_gid &&
      fchown(descriptor, static_cast<uid_t>(-1), old->st_gid) != 0) {
    return false;
  }
  mode_t wanted = old != nullptr ? old->st_mode & 07777 : NewFileMode();
  if (fstat(descriptor, &now) != 0) return false;
  if ((now.st_mode & 07777) == wanted) return true;
  return fchmod(descriptor, wanted) == 0 || old == nullptr;
}

// The file system or the kernel cannot make a file without a name.
bool RefusesUnnamedFiles(int error) {
  return error == EOPNOTSUPP || error == EISDIR || error == EINVAL;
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

// Writes all `count` bytes; returns 0 or the error number.
int WriteAll(int descriptor, const char* bytes, std::size_t count,
             long long offset, bool atOffset) {
  while (count > 0) {
    ssize_t written =
        atOffset ? pwrite(descriptor, bytes, count, static_cast<off_t>(offset))
                 : write(descriptor, bytes, count);
    if (written < 0 && errno == EINTR) continue;
    if (written < 0) return LastError();
    if (written == 0) return EIO;
    bytes += written;
    offset += written;
    count -= static_cast<std::size_t>(written);
  }
  return 0;
}

// A write at an offset that the file, not the writing, refuses: a pipe, a
// terminal, a device.
bool CannotBeRewritten(int error) {
  return error == ESPIPE || error == EINVAL || error == ENXIO;
}

// Writes `bytes` over what a stream the caller gave took from `offset` on,
// of `size` bytes in all: a pipe, a device, a stream without a descriptor
// and one that appends keep what they took.
int WriteOverStream(std::FILE* stream, long long size, long long offset,
                    std::string_view bytes) {
  if (std::fflush(stream) != 0) return LastError();
  int descriptor = fileno(stream);
  if (descriptor < 0) return 0;
  int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) return 0;
  long long end = lseek(descriptor, 0, SEEK_CUR);
  long long at = end - size + offset;
  if (end < 0 || at < 0 || at + static_cast<long long>(bytes.size()) > end) {
    return 0;
  }
  int error = WriteAll(descriptor, bytes.data(), bytes.size(), at, true);
  return CannotBeRewritten(error) ? 0 : error;
}

// Flushes and closes a stream that was written, checking every step.
// Returns 0, or the first failure's error number.
int CloseWritten(std::FILE* stream) {
  int error = 0;
  if (std::fflush(stream) != 0) {
    error = LastError();
  } else if (std::ferror(stream)) {
    error = EIO;  // an earlier write failed; its writer kept the reason
  }
  if (std::fclose(stream) != 0 && error == 0) error = LastError();
  return error;
}

int Closed(int descriptor) {
  return close(descriptor) == 0 || errno == EINTR ? 0 : LastError();
}

// The run's standard output or error, when `name` leads to it through its
// links (/dev/stdout, /dev/fd/2, /proc/self/fd/1...): its descriptor, or -1.
// Followed one link at a time, since the last link of such a chain names
// the file the descriptor is open on, which a rename would replace.
int StandardDescriptorOf(const std::string& name) {
  static const char* const kNames[][3] = {
      {"/dev/stdout", "/dev/fd/1", "/proc/self/fd/1"},
      {"/dev/stderr", "/dev/fd/2", "/proc/self/fd/2"}};
  std::string current = name;
  for (int links = 0; links <= 40; ++links) {
    for (int descriptor = 1; descriptor <= 2; ++descriptor) {
      for (const char* standard : kNames[descriptor - 1]) {
        if (current == standard) return descriptor;
      }
    }
    char target[PATH_MAX];
    ssize_t length = readlink(current.c_str(), target, sizeof target - 1);
    if (length <= 0) return -1;
    std::string link(target, static_cast<std::size_t>(length));
    current = link[0] == '/' ? link : FolderOf(current) + link;
  }
  return -1;
}

}  // namespace

const char* OutputFile::Create(const std::string& name,
                               const InputFiles& inputs) {
  // Asked again, though the refusals were asked when the destination was
  // taken: a design's later drawings are found after it, and a name may end
  // at an input by then.
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  // Written through the descriptor as it is open, appending where it
  // appends: never renamed over the file behind it.
  standard_ = StandardDescriptorOf(name);
  if (standard_ >= 0) return CreateCopy(name, OutputKind::Device);
  // What the name ends at may be no file of a folder at all (a link to
  // /dev/stdout, whose target is a pipe's description): it is written in
  // place, as any device.
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode)) {
    return CreateCopy(name, OutputKind::Device);
  }
  PathPlace target;
  int error = FollowLinks(name, &target);
  if (error != 0) return std::strerror(error);
  if (target.name.empty()) return CreateCopy(name, OutputKind::InPlace);
  struct stat old;
  bool exists = lstat(target.Path().c_str(), &old) == 0;
  if (!exists && errno != ENOENT) return std::strerror(LastError());
  if (exists &&
      (!CanReplace(target.Path(), old) || IsMountPoint(target, old))) {
    return CreateCopy(name, OutputKind::InPlace);
  }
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
    kind_ = OutputKind::New;
    return nullptr;
  }
  // A folder this user may not add to: the destination itself may still
  // be written, as it always could.
  if (error == EACCES || error == EPERM) {
    return CreateCopy(name, OutputKind::InPlace);
  }
  return std::strerror(error);
}

void OutputFile::Give(std::FILE* stream) {
  kind_ = OutputKind::Device;
  given_ = stream;
}

// The conversion goes to a new file in the temporary folder, from which
// the destination is written at the commit. Only a destination that can be
// written is worth it.
const char* OutputFile::CreateCopy(const std::string& name, OutputKind kind) {
  int error = WritableInPlace(name);
  if (error != 0) return std::strerror(error);
  const char* temporary = std::getenv("TMPDIR");
  folder_ = std::string(temporary != nullptr && *temporary != '\0' ? temporary
                                                                   : "/tmp") +
            "/";
  long nameMax = NameMax(folder_);
  error = nameMax < 0 ? LastError() : CreateNewFile(nameMax, nullptr);
  if (error != 0) {
    // The fault is the temporary folder's, not the destination's.
    reason_ = "the temporary folder " + folder_ +
              " (TMPDIR): " + std::strerror(error);
    return reason_.c_str();
  }
  kind_ = kind;
  targetPath_ = name;
  return nullptr;
}

// Returns 0, EPERM when the new file cannot get what the old one has (so
// that the destination is written in place), or the error number of why no
// new file can be made.
int OutputFile::CreateNewFile(long nameMax, const struct stat* old) {
  nameMax_ = nameMax;
  descriptor_ = open(FolderPath(folder_), O_TMPFILE | O_RDWR | O_CLOEXEC, 0600);
  if (descriptor_ < 0) {
    int error = LastError();
    if (!RefusesUnnamedFiles(error)) return error;
    error = CreateNamedFile(nameMax);
    if (error != 0) return error;
  }
  if (!KeepAttributes(descriptor_, old)) {
    int error = LastError();
    Abandon();
    return error == ENOMEM ? error : EPERM;
  }
  return 0;
}

// The file with a temporary name that file systems without unnamed files
// get instead; returns 0 or the error number.
int OutputFile::CreateNamedFile(long nameMax) {
  std::string name = TemporaryName(nameMax);
  if (name.empty()) return ENAMETOOLONG;
  std::string pattern = folder_ + name;
  std::vector<char> path(pattern.c_str(), pattern.c_str() + pattern.size() + 1);
  // No signal may come between the file's creation and its record.
  HeldSignals held;
  descriptor_ = mkostemp(path.data(), O_CLOEXEC);
  if (descriptor_ < 0) return LastError();
  record_ = RememberTemporaryFile(path.data());
  temporaryPath_ = path.data();
  return 0;
}

int OutputFile::Write(const char* bytes, std::size_t count) {
  if (given_ != nullptr) {
    if (std::fwrite(bytes, 1, count, given_) != count) return LastError();
    size_ += static_cast<long long>(count);
    return 0;
  }
  if (descriptor_ < 0) return EBADF;
  int error = WriteAll(descriptor_, bytes, count, 0, false);
  if (error != 0) return error;
  size_ += static_cast<long long>(count);
  StartWriteBack();
  return 0;
}

// Every few megabytes the system is asked to start writing what it holds,
// so that the sync of the commit has little left to wait for.
void OutputFile::StartWriteBack() {
  constexpr long long kWriteBackBytes = 4 << 20;
  if (size_ - writeBackFrom_ < kWriteBackBytes) return;
  sync_file_range(descriptor_, writeBackFrom_, size_ - writeBackFrom_,
                  SYNC_FILE_RANGE_WRITE);
  writeBackFrom_ = size_;
}

int OutputFile::WriteOver(long long offset, std::string_view bytes) {
  if (given_ != nullptr) {
    return WriteOverStream(given_, size_, offset, bytes);
  }
  // A device is written as it would be at once: what it took stays.
  if (kind_ == OutputKind::Device || descriptor_ < 0) return 0;
  if (offset < 0 || offset + static_cast<long long>(bytes.size()) > size_) {
    return 0;
  }
  return WriteAll(descriptor_, bytes.data(), bytes.size(), offset, true);
}

// Links the unnamed file into its folder under a temporary name, the
// signal handler knowing it. Returns 0 or the error number.
int OutputFile::GiveName() {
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

int OutputFile::SetAside() {
  if (descriptor_ < 0 || setAside_) return 0;
  int error = GiveName();
  if (error == 0 && fsync(descriptor_) != 0) error = LastError();
  int closeError = Closed(descriptor_);
  descriptor_ = -1;
  setAside_ = true;
  return error != 0 ? error : closeError;
}

// Copies the finished file, from its start, to `target`: at the same
// offsets, over what it holds, or as a stream for a device.
int OutputFile::CopyTo(int target, bool atOffsets) {
  int from = descriptor_;
  if (from < 0) from = open(temporaryPath_.c_str(), O_RDONLY | O_CLOEXEC);
  if (from < 0) return LastError();
  std::vector<char> buffer(kCopyBytes);
  int error = 0;
  for (off_t offset = 0; error == 0;) {
    ssize_t count = pread(from, buffer.data(), buffer.size(), offset);
    if (count < 0 && errno == EINTR) continue;
    if (count < 0) error = LastError();
    if (count <= 0) break;
    error = WriteAll(target, buffer.data(), static_cast<std::size_t>(count),
                     offset, atOffsets);
    offset += count;
  }
  if (from != descriptor_) close(from);
  return error;
}

int OutputFile::HandOver() {
  if (given_ != nullptr) {
    int error = CloseWritten(given_);
    given_ = nullptr;
    return error;
  }
  if (standard_ >= 0) {
    int error = CopyTo(standard_, false);
    Abandon();
    return error;
  }
  int target = open(targetPath_.c_str(),
                    O_WRONLY | O_CREAT | O_TRUNC | O_NOCTTY | O_CLOEXEC, 0666);
  if (target < 0) return LastError();
  int error = CopyTo(target, false);
  int closeError = Closed(target);
  Abandon();
  return error != 0 ? error : closeError;
}

int OutputFile::SyncNewFile() {
  if (descriptor_ < 0) return setAside_ ? 0 : EBADF;
  return fsync(descriptor_) == 0 ? 0 : LastError();
}

// Opens the target written in place, without emptying it.
int OutputFile::OpenTarget() {
  target_ = open(targetPath_.c_str(), O_WRONLY | O_CREAT | O_NOCTTY | O_CLOEXEC,
                 0666);
  return target_ < 0 ? LastError() : 0;
}

// Where the file system cannot promise room ahead (it does not allocate,
// or copies on write), the writing itself tells. The room stays the
// file's once it is closed: each target is open only while it is worked
// on, so that a design may write any number of them.
int OutputFile::Reserve() {
  if (size_ == 0) return 0;
  int error = OpenTarget();
  if (error == 0 && fallocate(target_, FALLOC_FL_KEEP_SIZE, 0, size_) != 0) {
    error = LastError();
    if (error == EOPNOTSUPP || error == ENOSYS) error = 0;
  }
  return CloseTarget(error);
}

// Written over the old bytes, never emptied first: the room reserved for
// them is the room they take. The lock binds runs of this program,
// whatever name each reached the file by: its other names may be in other
// folders.
int OutputFile::WriteInPlace() {
  int error = OpenTarget();
  while (error == 0 && flock(target_, LOCK_EX) != 0) {
    if (errno != EINTR) error = LastError();
  }
  if (error == 0) error = CopyTo(target_, true);
  if (error == 0 && ftruncate(target_, size_) != 0) error = LastError();
  if (error == 0 && fsync(target_) != 0) error = LastError();
  return CloseTarget(error);
}

// Closes the target, which lets go of its lock; returns `error`, or the
// close's.
int OutputFile::CloseTarget(int error) {
  if (target_ < 0) return error;
  int closeError = Closed(target_);
  target_ = -1;
  return error != 0 ? error : closeError;
}

int OutputFile::Rename() {
  int error = GiveName();
  if (error != 0) return error;
  HeldSignals held;
  if (std::rename(temporaryPath_.c_str(), targetPath_.c_str()) != 0) {
    return LastError();
  }
  ForgetTemporaryFile(record_);
  record_ = -1;
  temporaryPath_.clear();
  Abandon();
  return 0;
}

void OutputFile::Abandon() {
  if (target_ >= 0) close(target_);
  target_ = -1;
  if (descriptor_ >= 0) close(descriptor_);
  descriptor_ = -1;
  if (given_ != nullptr) std::fclose(given_);
  given_ = nullptr;
  if (temporaryPath_.empty()) return;
  HeldSignals held;
  unlink(temporaryPath_.c_str());
  ForgetTemporaryFile(record_);
  record_ = -1;
  temporaryPath_.clear();
}

}  // namespace plancopy
