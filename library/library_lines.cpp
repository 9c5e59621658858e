#include "library/library_lines.h"

#include <cstdio>

#include "text/fields.h"
#include "text/text.h"

namespace plancopy {

namespace {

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

}  // namespace

bool IsPassedOverLine(const char* line) {
  return line[0] == '\'' || StartsWithNoCase(line, "REFER") ||
         StartsWithNoCase(line, " Shee");
}

void ReadSizeNumbers(char* line, int* width, int* height) {
  char sizes[kLineSize];
  RemoveBraceComments(sizes, StrPurge(line));
  long first = 0, second = 0;  // read wide, then clamped: see ClampToInt
  Fields(sizes).Long(&first).Blank().Long(&second);
  *width = ClampToInt(100LL * ClampToInt(first));
  *height = ClampToInt(100LL * ClampToInt(second));
}

}  // namespace plancopy
