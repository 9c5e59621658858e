#include "rescan_lookup.h"

#include <cstdio>

#include "text/text.h"

namespace {

bool IsPassedOver(const char* line) {
  return line[0] == '\'' || StartsWithNoCase(line, "REFER") ||
         StartsWithNoCase(line, " Shee");
}

void RemoveBraceComments(char* copy, const char* text) {
  while (*text != '\0') {
    if (*text == '{') {
      while (*text != '\0' && *text != '}') ++text;
      if (*text == '\0') break;
      ++text;
    } else {
      *copy++ = *text++;
    }
  }
  *copy = '\0';
}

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
  } while (IsPassedOver(line));
  char sizes[kLineSize];
  RemoveBraceComments(sizes, StrPurge(line));
  long first = 0, second = 0;
  std::sscanf(sizes, "%ld %ld", &first, &second);
  *width = ClampToInt(100LL * ClampToInt(first));
  *height = ClampToInt(100LL * ClampToInt(second));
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
