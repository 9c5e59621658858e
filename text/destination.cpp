#include "text/destination.h"

#include <cstdarg>

namespace plancopy {

void Destination::Print(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  std::vfprintf(stream_, format, values);
  va_end(values);
}

}  // namespace plancopy
