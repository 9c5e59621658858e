// Which destination may not be written, told before anything is touched.
#pragma once

#include <sys/stat.h>

#include <string>
#include <vector>

namespace plancopy {

// The inputs of a run, as the system describes them: no destination may
// be one of them.
struct InputFiles {
  struct stat source;
  struct stat library;
  // The other drawings of a design converted in one run; none for one
  // drawing alone.
  const std::vector<struct stat>* otherDrawings = nullptr;
};

// Why the destination `name` is refused when it is, through any link, the
// same regular file as an input; nullptr when it is not.
const char* SameFileAsAnInput(const std::string& name,
                              const InputFiles& inputs);

// Why the output `name` could not be written, told without touching
// anything: it is an input or the output `other` (when one is given)
// through some link, or the system would refuse it (a folder, a folder
// that does not exist or cannot be written). nullptr when it can be tried.
const char* RefusalOf(const std::string& name, const InputFiles& inputs,
                      const std::string& other);

}  // namespace plancopy
