/*
 * Puts the name between single quotes, as the library's name lines have it, and turns the search's
 * outcome into one of three answers.
 */
#include "library/lookup.h"

#include <string>

namespace plancopy {

SizeAnswer ReturnDimCmp(SizeLookup& lookup, int* width, int* height,
                        const char* name) {
  std::string key = std::string("'") + name + "'";
  ComponentSize size;
  bool found = !lookup.Stopped() && lookup.FindSize(key.c_str(), &size);
  *width = size.width;
  *height = size.height;
  if (found) return SizeAnswer::Found;
  // Asked again, as the read may have failed during the search itself.
  return lookup.Stopped() ? SizeAnswer::NotAsked : SizeAnswer::Missing;
}

}  // namespace plancopy
