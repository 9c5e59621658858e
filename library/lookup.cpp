#include "library/lookup.h"

#include <cstdio>

#include "run/files.h"
#include "text/text.h"

namespace {

// Lines between a name line and its size line that the lookup passes over:
// further names, and the REFERENCE and " SheetPath" lines.
bool IsPassedOver(const char* line) {
  return line[0] == '\'' || StartsWithNoCase(line, "REFER") ||
         StartsWithNoCase(line, " Shee");
}

// Copies `text` without its brace comments, each from an opening brace to
// the next closing brace; an unclosed comment runs to the end.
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

void ReadSizeLine(char* line, int* width, int* height) {
  char sizes[kLineSize];
  RemoveBraceComments(sizes, StrPurge(line));
  long first = 0, second = 0;  // read wide, then clamped: see ClampToInt
  std::sscanf(sizes, "%ld %ld", &first, &second);
  *width = ClampToInt(100LL * ClampToInt(first));
  *height = ClampToInt(100LL * ClampToInt(second));
}

// Reads library lines up to the end; false at end of file, noting a failed
// read, which the rewind of the next lookup would otherwise clear.
bool ReadLibraryLine(char* line) {
  if (GetLine(FileSdtLib, line, kLineSize) != nullptr) return true;
  if (std::ferror(FileSdtLib)) FileSdtLibReadFailed = true;
  return false;
}

bool FindSizeLine(const char* key, int* width, int* height) {
  char line[kLineSize];
  std::rewind(FileSdtLib);
  do {
    if (!ReadLibraryLine(line)) return false;
    StrPurge(line);
  } while (!EqualsNoCase(line, key));
  do {
    if (!ReadLibraryLine(line)) return false;
  } while (IsPassedOver(line));
  ReadSizeLine(line, width, height);
  return true;
}

}  // namespace

bool ReturnDimCmp(int* width, int* height, const char* name) {
  char key[260];  // a 255-character name between its two quotes
  *width = *height = 0;
  std::snprintf(key, sizeof key, "'%s'", name);
  if (FindSizeLine(key, width, height)) return true;
  std::printf("\ncomp %s non trouve\n", name);
  return false;
}

void ResetComponentLookup() {}
