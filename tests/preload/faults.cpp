// Loaded into a run with LD_PRELOAD, it plays the file systems the tests
// cannot mount: one that makes no file without a name, one whose calls fail
// where a test asks, and it notes what the run asks of them.
//
//   PLANCOPY_TEST_NO_UNNAMED_FILES=1  open(O_TMPFILE) fails with EOPNOTSUPP
//   PLANCOPY_TEST_FOLDER_SYNCS=FILE   each fsync of a folder appends the
//                                     folder's path and a line end to FILE
//   PLANCOPY_TEST_CALLS=FILE          each call of the kinds below appends a
//                                     line to FILE before it is made:
//                                       KIND PATH
//                                       KIND FROM -> TO     (rename, linkat)
//                                       flock PATH LOCK_EX  (or LOCK_SH,
//                                                            LOCK_UN, |LOCK_NB)
//                                     and " FAILED ERRNAME" at its end when
//                                     this library makes it fail
//   PLANCOPY_TEST_FAIL=KIND:N:ERRNAME[:SUBSTRING]
//                                     the Nth call of KIND (1-based, counted
//                                     in each process) is not made and fails
//                                     with ERRNAME; with SUBSTRING, only the
//                                     calls whose PATH holds it are counted.
//                                     A close is made all the same, as the
//                                     system's own failed close leaves the
//                                     descriptor closed.
//
// The kinds: create (open, openat, creat with O_CREAT or O_TMPFILE; fopen
// for "w" or "a"; mkstemp, mkostemp), write (write, fwrite and its unlocked
// form), pwrite, fsync, fdatasync, fallocate (and posix_fallocate),
// ftruncate, linkat (and link), rename (and renameat, renameat2), unlink
// (and unlinkat), flock, close (close, fclose), fchmod; each with its 64-bit
// variant. A PATH is the argument as given, or for a descriptor the path
// the system shows for it; a sync of a folder is an fsync. Writes and
// closes of the standard descriptors and streams are neither noted nor
// counted: they carry messages, not files.
//
// Each getrandom is noted after it is made, with what it gave:
// "getrandom COUNT HEX".
//
//   PLANCOPY_TEST_SIGNAL_AT=KIND      the first call of KIND raises SIGTERM
//                                     before it is made
#include <dlfcn.h>
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/file.h>
#include <sys/random.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstdarg>
#include <cstddef>
#include <cstdlib>
#include <cstring>

namespace {

enum Kind {
  kCreate,
  kWrite,
  kPwrite,
  kFsync,
  kFdatasync,
  kFallocate,
  kFtruncate,
  kLinkat,
  kRename,
  kUnlink,
  kFlock,
  kClose,
  kFchmod,
  kKinds
};

constexpr const char* kKindNames[kKinds] = {
    "create",    "write",     "pwrite", "fsync",  "fdatasync",
    "fallocate", "ftruncate", "linkat", "rename", "unlink",
    "flock",     "close",     "fchmod"};

struct ErrorName {
  const char* name;
  int number;
};

// EOPNOTSUPP comes before ENOTSUP, its other name, so that a refusal is
// noted by the name the tests use.
constexpr ErrorName kErrorNames[] = {
    {"EIO", EIO},         {"ENOSPC", ENOSPC},
    {"EDQUOT", EDQUOT},   {"EFBIG", EFBIG},
    {"EXDEV", EXDEV},     {"EACCES", EACCES},
    {"EPERM", EPERM},     {"EROFS", EROFS},
    {"EMFILE", EMFILE},   {"ENFILE", ENFILE},
    {"EINTR", EINTR},     {"EBUSY", EBUSY},
    {"EINVAL", EINVAL},   {"EOPNOTSUPP", EOPNOTSUPP},
    {"ENOTSUP", ENOTSUP}, {"ENOMEM", ENOMEM},
    {"EAGAIN", EAGAIN},   {"EWOULDBLOCK", EWOULDBLOCK},
    {"EBADF", EBADF},     {"ENOENT", ENOENT},
    {"EEXIST", EEXIST},   {"ENOTDIR", ENOTDIR},
    {"EISDIR", EISDIR},   {"ENOTEMPTY", ENOTEMPTY},
    {"EMLINK", EMLINK},   {"ENAMETOOLONG", ENAMETOOLONG},
    {"ELOOP", ELOOP},     {"ETXTBSY", ETXTBSY},
    {"ENOSYS", ENOSYS}};

const char* NameOfError(int number) {
  for (const ErrorName& error : kErrorNames) {
    if (error.number == number) return error.name;
  }
  return "E?";
}

template <typename Function>
Function Next(const char* name) {
  return reinterpret_cast<Function>(dlsym(RTLD_NEXT, name));
}

// The library's own log lines go through these, so that they are never
// taken for the program's calls.
int RealOpen(const char* path, int flags, mode_t mode) {
  static const auto next = Next<int (*)(const char*, int, ...)>("open");
  return next(path, flags, mode);
}

ssize_t RealWrite(int descriptor, const void* bytes, std::size_t size) {
  static const auto next = Next<decltype(&::write)>("write");
  return next(descriptor, bytes, size);
}

int RealClose(int descriptor) {
  static const auto next = Next<decltype(&::close)>("close");
  return next(descriptor);
}

constexpr std::size_t kPathSize = 4096;

// Text put together in a fixed buffer: a call may come where allocating
// is unsafe. What does not fit is cut.
class Text {
 public:
  void Add(const char* text) {
    while (*text != '\0' && length_ < sizeof text_ - 1)
      text_[length_++] = *text++;
    text_[length_] = '\0';
  }

  void AddNumber(long number) {
    char digits[24];
    std::size_t count = 0;
    unsigned long rest = number < 0 ? 0UL - static_cast<unsigned long>(number)
                                    : static_cast<unsigned long>(number);
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    if (number < 0) Add("-");
    while (count > 0 && length_ < sizeof text_ - 1) {
      text_[length_++] = digits[--count];
    }
    text_[length_] = '\0';
  }

  // The path the system shows for an open descriptor.
  void AddPathOf(int descriptor) {
    char link[32] = "/proc/self/fd/";
    std::size_t at = std::strlen(link), count = 0;
    char digits[12];
    unsigned rest = static_cast<unsigned>(descriptor);
    do {
      digits[count++] = static_cast<char>('0' + rest % 10);
      rest /= 10;
    } while (rest != 0);
    while (count > 0) link[at++] = digits[--count];
    link[at] = '\0';
    std::size_t room = sizeof text_ - 1 - length_;
    ssize_t length =
        descriptor < 0 ? -1 : readlink(link, text_ + length_, room);
    if (length < 0) {
      text_[length_] = '\0';
      Add("(descriptor ");
      AddNumber(descriptor);
      Add(")");
      return;
    }
    length_ += static_cast<std::size_t>(length);
    text_[length_] = '\0';
  }

  const char* c_str() const { return text_; }
  std::size_t size() const { return length_; }

 private:
  char text_[2 * kPathSize + 64];
  std::size_t length_ = 0;
};

// What PLANCOPY_TEST_CALLS and PLANCOPY_TEST_FAIL ask, read once.
struct Settings {
  char log[kPathSize] = "";
  int failing = kKinds;
  unsigned long failAt = 0;
  int error = 0;
  const char* errorName = "";
  char within[kPathSize] = "";
  int signalling = kKinds;  // the kind whose first call raises SIGTERM

  Settings() {
    ReadLog();
    ReadFailure();
    ReadSignal();
  }

  void ReadSignal() {
    const char* value = std::getenv("PLANCOPY_TEST_SIGNAL_AT");
    if (value == nullptr || *value == '\0') return;
    for (int kind = 0; kind < kKinds; ++kind) {
      if (std::strcmp(value, kKindNames[kind]) == 0) signalling = kind;
    }
    if (signalling == kKinds) {
      Text message;
      message.Add("plancopy_test_faults: PLANCOPY_TEST_SIGNAL_AT=");
      message.Add(value);
      message.Add(" is no kind of call\n");
      ssize_t written =
          RealWrite(STDERR_FILENO, message.c_str(), message.size());
      static_cast<void>(written);
      std::abort();
    }
  }

  // A relative name is taken from the folder the process started in, not
  // the one it is in at each call.
  void ReadLog() {
    const char* name = std::getenv("PLANCOPY_TEST_CALLS");
    if (name == nullptr || *name == '\0') return;
    std::size_t start = 0;
    if (*name != '/' && getcwd(log, sizeof log) != nullptr) {
      start = std::strlen(log);
      if (start + 1 < sizeof log) log[start++] = '/';
    }
    std::strncpy(log + start, name, sizeof log - 1 - start);
  }

  // A value that means nothing stops the run: a test whose failure never
  // came would pass for the wrong reason.
  void ReadFailure() {
    const char* value = std::getenv("PLANCOPY_TEST_FAIL");
    if (value == nullptr || *value == '\0') return;
    const char* count = std::strchr(value, ':');
    const char* name = count == nullptr ? nullptr : std::strchr(count + 1, ':');
    if (name == nullptr) Refuse(value);
    for (int kind = 0; kind < kKinds; ++kind) {
      std::size_t length = std::strlen(kKindNames[kind]);
      if (static_cast<std::size_t>(count - value) == length &&
          std::strncmp(value, kKindNames[kind], length) == 0) {
        failing = kind;
      }
    }
    char* end = nullptr;
    failAt = std::strtoul(count + 1, &end, 10);
    const char* rest = std::strchr(name + 1, ':');
    std::size_t nameLength = rest == nullptr
                                 ? std::strlen(name + 1)
                                 : static_cast<std::size_t>(rest - (name + 1));
    for (const ErrorName& known : kErrorNames) {
      if (std::strlen(known.name) == nameLength &&
          std::strncmp(name + 1, known.name, nameLength) == 0) {
        error = known.number;
        errorName = known.name;
      }
    }
    if (failing == kKinds || end != name || failAt == 0 || error == 0) {
      Refuse(value);
    }
    if (rest != nullptr) std::strncpy(within, rest + 1, sizeof within - 1);
  }

  [[noreturn]] static void Refuse(const char* value) {
    Text message;
    message.Add("plancopy_test_faults: PLANCOPY_TEST_FAIL=");
    message.Add(value);
    message.Add(" is not KIND:N:ERRNAME[:SUBSTRING]\n");
    ssize_t written = RealWrite(STDERR_FILENO, message.c_str(), message.size());
    static_cast<void>(written);
    std::abort();
  }
};

const Settings& TheSettings() {
  static const Settings settings;
  return settings;
}

// Read when loaded, so that a wrong value stops a run that would make no
// call it is about, and the log's folder is the one the process started in.
__attribute__((constructor)) void ReadSettings() { TheSettings(); }

std::atomic<unsigned long> counts[kKinds];

// What a call acts on: a path, two paths, or an open descriptor, and for
// flock its operation.
struct Subject {
  const char* path = nullptr;
  const char* to = nullptr;
  int descriptor = -1;
  int lock = -1;
};

Subject Path(const char* path) {
  Subject subject;
  subject.path = path;
  return subject;
}

Subject Paths(const char* from, const char* to) {
  Subject subject;
  subject.path = from;
  subject.to = to;
  return subject;
}

Subject Descriptor(int descriptor) {
  Subject subject;
  subject.descriptor = descriptor;
  return subject;
}

void AddLock(Text& line, int operation) {
  line.Add(" ");
  switch (operation & ~LOCK_NB) {
    case LOCK_SH:
      line.Add("LOCK_SH");
      break;
    case LOCK_EX:
      line.Add("LOCK_EX");
      break;
    case LOCK_UN:
      line.Add("LOCK_UN");
      break;
    default:
      line.AddNumber(operation & ~LOCK_NB);
  }
  if ((operation & LOCK_NB) != 0) line.Add("|LOCK_NB");
}

void Append(const char* log, const Text& line) {
  int file = RealOpen(log, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0600);
  if (file < 0) return;
  ssize_t written = RealWrite(file, line.c_str(), line.size());
  static_cast<void>(written);
  RealClose(file);
}

// Notes the call and tells the error it is to fail with instead of being
// made, or 0. `refusal` is the error the played file system answers with
// anyway. The program's errno is left as it was.
std::atomic<bool> signalled{false};

int Intercept(int kind, const Subject& subject, int refusal = 0) {
  const Settings& settings = TheSettings();
  if (settings.signalling == kind && !signalled.exchange(true)) {
    raise(SIGTERM);
  }
  bool failing = settings.failing == kind;
  if (settings.log[0] == '\0' && !failing) return refusal;
  int saved = errno;
  Text line;
  line.Add(kKindNames[kind]);
  line.Add(" ");
  std::size_t pathStart = line.size();
  if (subject.path != nullptr) {
    line.Add(subject.path);
    if (subject.to != nullptr) {
      line.Add(" -> ");
      line.Add(subject.to);
    }
  } else {
    line.AddPathOf(subject.descriptor);
  }
  int error = refusal;
  if (failing &&
      (settings.within[0] == '\0' ||
       std::strstr(line.c_str() + pathStart, settings.within) != nullptr)) {
    if (counts[kind].fetch_add(1) + 1 == settings.failAt) {
      error = settings.error;
    }
  }
  if (subject.lock >= 0) AddLock(line, subject.lock);
  if (error != 0) {
    line.Add(" FAILED ");
    line.Add(error == settings.error ? settings.errorName : NameOfError(error));
  }
  line.Add("\n");
  if (settings.log[0] != '\0') Append(settings.log, line);
  errno = saved;
  return error;
}

bool IsStandard(int descriptor) { return descriptor >= 0 && descriptor <= 2; }

// A standard stream carries messages; one on no descriptor writes no file.
bool IsNoted(FILE* stream) {
  if (stream == stdin || stream == stdout || stream == stderr) return false;
  int descriptor = fileno(stream);
  return descriptor > 2;
}

bool IsFolder(int descriptor) {
  struct stat status;
  return fstat(descriptor, &status) == 0 && S_ISDIR(status.st_mode);
}

bool Creates(int flags) {
  return (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
}

bool RefusesUnnamedFile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE &&
         std::getenv("PLANCOPY_TEST_NO_UNNAMED_FILES") != nullptr;
}

// The error an open is to fail with, or 0.
int OpenError(const char* path, int flags) {
  if (!Creates(flags)) return 0;
  return Intercept(kCreate, Path(path),
                   RefusesUnnamedFile(flags) ? EOPNOTSUPP : 0);
}

mode_t ModeArgument(int flags, va_list arguments) {
  return Creates(flags) ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

int Failed(int error) {
  errno = error;
  return -1;
}

void NoteFolderSync(int folder) {
  const char* log = std::getenv("PLANCOPY_TEST_FOLDER_SYNCS");
  if (log == nullptr) return;
  Text line;
  line.AddPathOf(folder);
  if (line.c_str()[0] != '/') return;
  line.Add("\n");
  Append(log, line);
}

// A sync of a folder is an fsync whichever call made it.
int SyncError(int kind, int descriptor) {
  bool folder = IsFolder(descriptor);
  if (folder) NoteFolderSync(descriptor);
  return Intercept(folder ? kFsync : kind, Descriptor(descriptor));
}

using OpenStreamFunction = FILE* (*)(const char*, const char*);

FILE* OpenStream(OpenStreamFunction next, const char* path, const char* mode) {
  if (mode != nullptr && (mode[0] == 'w' || mode[0] == 'a')) {
    int error = Intercept(kCreate, Path(path));
    if (error != 0) {
      errno = error;
      return nullptr;
    }
  }
  return next(path, mode);
}

// The stream's bytes reach the system by stdio's own writes, which no
// interposer sees: the call that hands them over is the one noted.
size_t WriteStream(decltype(&::fwrite) next, const void* items, size_t size,
                   size_t count, FILE* stream) {
  int error =
      IsNoted(stream) ? Intercept(kWrite, Descriptor(fileno(stream))) : 0;
  if (error == 0) return next(items, size, count, stream);
#ifdef _IO_ERR_SEEN
  // As a failed write of the stream's own would have marked it.
  flockfile(stream);
  stream->_flags |= _IO_ERR_SEEN;
  funlockfile(stream);
#endif
  errno = error;
  return 0;
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  int error = OpenError(path, flags);
  return error != 0 ? Failed(error) : RealOpen(path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const auto next = Next<int (*)(const char*, int, ...)>("open64");
  int error = OpenError(path, flags);
  return error != 0 ? Failed(error) : next(path, flags, mode);
}

int openat(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const auto next = Next<int (*)(int, const char*, int, ...)>("openat");
  int error = OpenError(path, flags);
  return error != 0 ? Failed(error) : next(folder, path, flags, mode);
}

int openat64(int folder, const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  static const auto next =
      Next<int (*)(int, const char*, int, ...)>("openat64");
  int error = OpenError(path, flags);
  return error != 0 ? Failed(error) : next(folder, path, flags, mode);
}

int creat(const char* path, mode_t mode) {
  static const auto next = Next<decltype(&::creat)>("creat");
  int error = Intercept(kCreate, Path(path));
  return error != 0 ? Failed(error) : next(path, mode);
}

int creat64(const char* path, mode_t mode) {
  static const auto next = Next<decltype(&::creat64)>("creat64");
  int error = Intercept(kCreate, Path(path));
  return error != 0 ? Failed(error) : next(path, mode);
}

FILE* fopen(const char* path, const char* mode) {
  static const auto next = Next<OpenStreamFunction>("fopen");
  return OpenStream(next, path, mode);
}

FILE* fopen64(const char* path, const char* mode) {
  static const auto next = Next<OpenStreamFunction>("fopen64");
  return OpenStream(next, path, mode);
}

int mkstemp(char* pattern) {
  static const auto next = Next<decltype(&::mkstemp)>("mkstemp");
  int error = Intercept(kCreate, Path(pattern));
  return error != 0 ? Failed(error) : next(pattern);
}

int mkstemp64(char* pattern) {
  static const auto next = Next<decltype(&::mkstemp64)>("mkstemp64");
  int error = Intercept(kCreate, Path(pattern));
  return error != 0 ? Failed(error) : next(pattern);
}

int mkostemp(char* pattern, int flags) {
  static const auto next = Next<decltype(&::mkostemp)>("mkostemp");
  int error = Intercept(kCreate, Path(pattern));
  return error != 0 ? Failed(error) : next(pattern, flags);
}

int mkostemp64(char* pattern, int flags) {
  static const auto next = Next<decltype(&::mkostemp64)>("mkostemp64");
  int error = Intercept(kCreate, Path(pattern));
  return error != 0 ? Failed(error) : next(pattern, flags);
}

ssize_t write(int descriptor, const void* bytes, size_t size) {
  int error =
      IsStandard(descriptor) ? 0 : Intercept(kWrite, Descriptor(descriptor));
  return error != 0 ? Failed(error) : RealWrite(descriptor, bytes, size);
}

size_t fwrite(const void* items, size_t size, size_t count, FILE* stream) {
  static const auto next = Next<decltype(&::fwrite)>("fwrite");
  return WriteStream(next, items, size, count, stream);
}

size_t fwrite_unlocked(const void* items, size_t size, size_t count,
                       FILE* stream) {
  static const auto next =
      Next<decltype(&::fwrite_unlocked)>("fwrite_unlocked");
  return WriteStream(next, items, size, count, stream);
}

ssize_t pwrite(int descriptor, const void* bytes, size_t size, off_t at) {
  static const auto next = Next<decltype(&::pwrite)>("pwrite");
  int error = Intercept(kPwrite, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, bytes, size, at);
}

ssize_t pwrite64(int descriptor, const void* bytes, size_t size, off64_t at) {
  static const auto next = Next<decltype(&::pwrite64)>("pwrite64");
  int error = Intercept(kPwrite, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, bytes, size, at);
}

int fsync(int descriptor) {
  static const auto next = Next<decltype(&::fsync)>("fsync");
  int error = SyncError(kFsync, descriptor);
  return error != 0 ? Failed(error) : next(descriptor);
}

int fdatasync(int descriptor) {
  static const auto next = Next<decltype(&::fdatasync)>("fdatasync");
  int error = SyncError(kFdatasync, descriptor);
  return error != 0 ? Failed(error) : next(descriptor);
}

int fallocate(int descriptor, int mode, off_t at, off_t length) {
  static const auto next = Next<decltype(&::fallocate)>("fallocate");
  int error = Intercept(kFallocate, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, mode, at, length);
}

int fallocate64(int descriptor, int mode, off64_t at, off64_t length) {
  static const auto next = Next<decltype(&::fallocate64)>("fallocate64");
  int error = Intercept(kFallocate, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, mode, at, length);
}

// posix_fallocate returns its error instead of setting errno.
int posix_fallocate(int descriptor, off_t at, off_t length) {
  static const auto next =
      Next<decltype(&::posix_fallocate)>("posix_fallocate");
  int error = Intercept(kFallocate, Descriptor(descriptor));
  return error != 0 ? error : next(descriptor, at, length);
}

int posix_fallocate64(int descriptor, off64_t at, off64_t length) {
  static const auto next =
      Next<decltype(&::posix_fallocate64)>("posix_fallocate64");
  int error = Intercept(kFallocate, Descriptor(descriptor));
  return error != 0 ? error : next(descriptor, at, length);
}

int fchmod(int descriptor, mode_t mode) {
  static const auto next = Next<decltype(&::fchmod)>("fchmod");
  int error = Intercept(kFchmod, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, mode);
}

int ftruncate(int descriptor, off_t length) {
  static const auto next = Next<decltype(&::ftruncate)>("ftruncate");
  int error = Intercept(kFtruncate, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, length);
}

int ftruncate64(int descriptor, off64_t length) {
  static const auto next = Next<decltype(&::ftruncate64)>("ftruncate64");
  int error = Intercept(kFtruncate, Descriptor(descriptor));
  return error != 0 ? Failed(error) : next(descriptor, length);
}

// A link of an open file by its descriptor names the file by its
// descriptor's path, an empty one telling nothing.
int linkat(int fromFolder, const char* from, int toFolder, const char* to,
           int flags) {
  static const auto next = Next<decltype(&::linkat)>("linkat");
  Text path;
  if ((flags & AT_EMPTY_PATH) != 0 && *from == '\0') {
    path.AddPathOf(fromFolder);
  } else {
    path.Add(from);
  }
  int error = Intercept(kLinkat, Paths(path.c_str(), to));
  return error != 0 ? Failed(error)
                    : next(fromFolder, from, toFolder, to, flags);
}

int link(const char* from, const char* to) {
  static const auto next = Next<decltype(&::link)>("link");
  int error = Intercept(kLinkat, Paths(from, to));
  return error != 0 ? Failed(error) : next(from, to);
}

int rename(const char* from, const char* to) {
  static const auto next = Next<decltype(&::rename)>("rename");
  int error = Intercept(kRename, Paths(from, to));
  return error != 0 ? Failed(error) : next(from, to);
}

int renameat(int fromFolder, const char* from, int toFolder, const char* to) {
  static const auto next = Next<decltype(&::renameat)>("renameat");
  int error = Intercept(kRename, Paths(from, to));
  return error != 0 ? Failed(error) : next(fromFolder, from, toFolder, to);
}

int renameat2(int fromFolder, const char* from, int toFolder, const char* to,
              unsigned flags) {
  static const auto next = Next<decltype(&::renameat2)>("renameat2");
  int error = Intercept(kRename, Paths(from, to));
  return error != 0 ? Failed(error)
                    : next(fromFolder, from, toFolder, to, flags);
}

int unlink(const char* path) {
  static const auto next = Next<decltype(&::unlink)>("unlink");
  int error = Intercept(kUnlink, Path(path));
  return error != 0 ? Failed(error) : next(path);
}

int unlinkat(int folder, const char* path, int flags) {
  static const auto next = Next<decltype(&::unlinkat)>("unlinkat");
  int error = Intercept(kUnlink, Path(path));
  return error != 0 ? Failed(error) : next(folder, path, flags);
}

int flock(int descriptor, int operation) {
  static const auto next = Next<decltype(&::flock)>("flock");
  Subject subject = Descriptor(descriptor);
  subject.lock = operation;
  int error = Intercept(kFlock, subject);
  return error != 0 ? Failed(error) : next(descriptor, operation);
}

// A failed close still closes: the descriptor is gone either way, as the
// system's own close leaves it.
int close(int descriptor) {
  int error =
      IsStandard(descriptor) ? 0 : Intercept(kClose, Descriptor(descriptor));
  int closed = RealClose(descriptor);
  return error != 0 ? Failed(error) : closed;
}

int fclose(FILE* stream) {
  static const auto next = Next<decltype(&::fclose)>("fclose");
  int error = stream != nullptr && IsNoted(stream)
                  ? Intercept(kClose, Descriptor(fileno(stream)))
                  : 0;
  int closed = next(stream);
  if (error == 0) return closed;
  errno = error;
  return EOF;
}

ssize_t getrandom(void* bytes, size_t size, unsigned int flags) {
  static const auto next = Next<decltype(&::getrandom)>("getrandom");
  ssize_t given = next(bytes, size, flags);
  const Settings& settings = TheSettings();
  if (given <= 0 || settings.log[0] == '\0') return given;
  int saved = errno;
  static constexpr char kDigits[] = "0123456789abcdef";
  Text line;
  line.Add("getrandom ");
  line.AddNumber(static_cast<long>(given));
  line.Add(" ");
  const auto* byte = static_cast<const unsigned char*>(bytes);
  for (ssize_t i = 0; i < given && i < 64; ++i) {
    const char pair[3] = {kDigits[byte[i] >> 4], kDigits[byte[i] & 15], '\0'};
    line.Add(pair);
  }
  line.Add("\n");
  Append(settings.log, line);
  errno = saved;
  return given;
}

}  // extern "C"
