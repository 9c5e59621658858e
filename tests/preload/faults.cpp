// Loaded into a run with LD_PRELOAD, it plays the file systems the tests
// cannot mount: one that makes no file without a name, and it notes which
// folders the run syncs.
//
//   PLANCOPY_TEST_NO_UNNAMED_FILES=1  open(O_TMPFILE) fails with EOPNOTSUPP
//   PLANCOPY_TEST_FOLDER_SYNCS=FILE   each fsync of a folder appends the
//                                     folder's path and a line end to FILE
#include <dlfcn.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

using OpenFunction = int (*)(const char*, int, ...);
using SyncFunction = int (*)(int);

bool RefusesUnnamedFile(int flags) {
  return (flags & O_TMPFILE) == O_TMPFILE &&
         std::getenv("PLANCOPY_TEST_NO_UNNAMED_FILES") != nullptr;
}

int Open(const char* function, const char* path, int flags, mode_t mode) {
  if (RefusesUnnamedFile(flags)) {
    errno = EOPNOTSUPP;
    return -1;
  }
  auto next = reinterpret_cast<OpenFunction>(dlsym(RTLD_NEXT, function));
  return next(path, flags, mode);
}

mode_t ModeArgument(int flags, va_list arguments) {
  bool hasMode = (flags & O_CREAT) != 0 || (flags & O_TMPFILE) == O_TMPFILE;
  return hasMode ? static_cast<mode_t>(va_arg(arguments, unsigned)) : 0;
}

void NoteFolderSync(int descriptor) {
  const char* log = std::getenv("PLANCOPY_TEST_FOLDER_SYNCS");
  struct stat status;
  if (log == nullptr || fstat(descriptor, &status) != 0 ||
      !S_ISDIR(status.st_mode)) {
    return;
  }
  char link[64], path[4096];
  std::snprintf(link, sizeof link, "/proc/self/fd/%d", descriptor);
  ssize_t length = readlink(link, path, sizeof path - 1);
  if (length < 0) return;
  path[length++] = '\n';
  int file = ::open(log, O_WRONLY | O_APPEND | O_CREAT, 0600);
  if (file < 0) return;
  ssize_t written = write(file, path, static_cast<std::size_t>(length));
  static_cast<void>(written);
  close(file);
}

}  // namespace

extern "C" {

int open(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return Open("open", path, flags, mode);
}

int open64(const char* path, int flags, ...) {
  va_list arguments;
  va_start(arguments, flags);
  mode_t mode = ModeArgument(flags, arguments);
  va_end(arguments);
  return Open("open64", path, flags, mode);
}

int fsync(int descriptor) {
  NoteFolderSync(descriptor);
  auto next = reinterpret_cast<SyncFunction>(dlsym(RTLD_NEXT, "fsync"));
  return next(descriptor);
}

}  // extern "C"
