#include "library/lookup.h"

#include "text/format.h"

namespace plancopy {

bool ReturnDimCmp(SizeLookup& lookup, Messages& messages, int* width,
                  int* height, const char* name) {
  char key[260];  // a 255-character name between its two quotes
  FormatFields(key, sizeof key, "'%s'", name);
  ComponentSize size;
  const LineReader& library = lookup.Library();
  bool found = !library.Stopped() && lookup.FindSize(key, &size);
  *width = size.width;
  *height = size.height;
  if (!found && !library.Stopped()) messages.MissingComponent(name);
  return found;
}

}  // namespace plancopy
