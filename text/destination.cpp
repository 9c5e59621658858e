#include "text/destination.h"

#include <cerrno>
#include <cstdarg>

namespace plancopy {

void Destination::Print(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  Check(std::vfprintf(stream_, format, values) >= 0);
  va_end(values);
}

// The stream discards what it could not write, so a later flush succeeds:
// the reason is kept at once.
void Destination::Check(bool written) {
  if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

}  // namespace plancopy
