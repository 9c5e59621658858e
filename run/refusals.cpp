/*
 * Judges a destination by asking the system about its name, opening nothing, and answers with a
 * reason or nullptr. The inputs come first, then the other output, then what the system allows.
 * The answer holds only for the moment it is asked.
 */
#include "run/refusals.h"

#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "run/paths.h"
#include "text/last_error.h"

namespace plancopy {

const char* SameFileAsAnInput(const std::string& name,
                              const InputFiles& inputs) {
  struct stat status;
  // A missing name cannot be an input, and devices pass: /dev/null may be both read and written.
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

const char* RefusalOf(const std::string& name, const InputFiles& inputs,
                      const std::string& other) {
  const char* input = SameFileAsAnInput(name, inputs);
  if (input != nullptr) return input;
  if (!other.empty() && SameTarget(name, other)) {
    return "is the same file as the destination";
  }
  // Devices and pipes are settled before FollowLinks, since a link such as /proc/self/fd/1 may
  // read "pipe:[123]", which would be taken for a missing file.
  struct stat existing;
  if (stat(name.c_str(), &existing) == 0 && !S_ISREG(existing.st_mode) &&
      !S_ISDIR(existing.st_mode)) {
    return access(name.c_str(), W_OK) == 0 ? nullptr
                                           : std::strerror(LastError());
  }
  PathPlace target;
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
  // Creating a file takes a writable folder; a missing folder fails here too, with its own reason.
  if (access(FolderPath(target.folder), W_OK) != 0) {
    return std::strerror(LastError());
  }
  return nullptr;
}

}  // namespace plancopy
