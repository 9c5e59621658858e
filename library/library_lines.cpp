#include "library/library_lines.h"

#include <cstdio>
#include <cstring>

#include "text/fields.h"
#include "text/text.h"

namespace plancopy {

namespace {

// The blanks StrPurge trims.
bool IsTrimmedBlank(char c) {
  return c != '\0' && static_cast<signed char>(c) <= 32;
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

// Whether the piece begins with `prefix`, which is in lower case, its
// letters in any case.
bool PieceStartsWithNoCase(const char* piece, std::size_t length,
                           const char* prefix) {
  std::size_t i = 0;
  for (; prefix[i] != '\0'; ++i) {
    if (i == length || FoldCase(piece[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsPassedOverLine(const char* line) {
  return IsPassedOverPiece(line, std::strlen(line));
}

bool IsPassedOverPiece(const char* piece, std::size_t length) {
  return piece[0] == '\'' || PieceStartsWithNoCase(piece, length, "refer") ||
         PieceStartsWithNoCase(piece, length, " shee");
}

void ReadSizeNumbers(const char* line, std::size_t length, int* width,
                     int* height) {
  char copy[kLineSize];
  const char* text = CopyPiece(copy, line, length);
  // Trailing blanks are not trimmed: the numbers are read before them.
  while (IsTrimmedBlank(*text)) ++text;
  char sizes[kLineSize];
  RemoveBraceComments(sizes, text);
  long first = 0, second = 0;  // read wide, then clamped: see ClampToInt
  Fields(sizes).Long(&first).Blank().Long(&second);
  *width = ClampToInt(100LL * ClampToInt(first));
  *height = ClampToInt(100LL * ClampToInt(second));
}

}  // namespace plancopy
