#include "library/lookup.h"

#include <string>

namespace plancopy {

bool ReturnDimCmp(SizeLookup& lookup, Messages& messages, int* width,
                  int* height, const char* name) {
  std::string key = std::string("'") + name + "'";
  ComponentSize size;
  const LineReader& library = lookup.Library();
  bool found = !library.Stopped() && lookup.FindSize(key.c_str(), &size);
  *width = size.width;
  *height = size.height;
  if (!found && !library.Stopped()) messages.MissingComponent(name);
  return found;
}

}  // namespace plancopy
