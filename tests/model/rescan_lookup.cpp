#include "rescan_lookup.h"

#include <cstdio>

#include "library/library_lines.h"
#include "text/text.h"

namespace {

bool FindSizeLine(std::FILE* library, const char* key, int* width,
                  int* height) {
  char line[kLineSize];
  std::rewind(library);
  do {
    if (GetLine(library, line, kLineSize) == nullptr) return false;
    StrPurge(line);
  } while (!EqualsNoCase(line, key));
  do {
    if (GetLine(library, line, kLineSize) == nullptr) return false;
  } while (IsPassedOverLine(line));
  ReadSizeNumbers(line, width, height);
  return true;
}

}  // namespace

bool RescanDimCmp(std::FILE* library, int* width, int* height,
                  const char* name) {
  char key[260];
  *width = *height = 0;
  std::snprintf(key, sizeof key, "'%s'", name);
  if (FindSizeLine(library, key, width, height)) return true;
  std::printf("\ncomp %s non trouve\n", name);
  return false;
}
