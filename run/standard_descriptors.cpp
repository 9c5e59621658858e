#include "run/standard_descriptors.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace plancopy {

namespace {

bool IsClosed(int descriptor) {
  return fcntl(descriptor, F_GETFD) == -1 && errno == EBADF;
}

// The lowest free number is the closed one, every lower one being open.
bool FillWithNull(int descriptor, bool* wasClosed) {
  *wasClosed = IsClosed(descriptor);
  if (!*wasClosed) return true;
  return open("/dev/null", O_RDWR) == descriptor;
}

}  // namespace

bool FillClosedStandardDescriptors(ClosedAtStart* closed) {
  return FillWithNull(STDIN_FILENO, &closed->input) &&
         FillWithNull(STDOUT_FILENO, &closed->output) &&
         FillWithNull(STDERR_FILENO, &closed->error);
}

}  // namespace plancopy
