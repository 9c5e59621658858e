/*
 * Cuts a record's line into parts without allocating: returned pointers lead into the caller's
 * text, which must outlive them.
 */
#include "text/words.h"

#include <cstring>

namespace plancopy {

bool EqualsNoCase(const char* first, const char* second) {
  // The matched prefix proves `first` long enough for this index.
  return StartsWithNoCase(first, second) && first[std::strlen(second)] == '\0';
}

const char* RecordArguments(const char* line, std::size_t keywordLength) {
  // Only the keyword's length and the character after it are looked at.
  for (std::size_t i = 0; i <= keywordLength; ++i) {
    if (line[i] == '\0') return line + i;
  }
  // Reached only when line[keywordLength] is not the zero, so the extra step stays inside the
  // string.
  return line + keywordLength + 1;
}

std::size_t FindWord(const char* text, const char* separators,
                     const char** word) {
  *word = text + std::strspn(text, separators);
  return std::strcspn(*word, separators);
}

char* StrPurge(char* text) {
  char* first = text;
  while (IsTrimmedBlank(*first)) ++first;
  // In an all-blank text `first` is already at the zero, so nothing is overwritten.
  char* last = first + std::strlen(first);
  while (last > first && IsTrimmedBlank(last[-1])) *--last = '\0';
  return first;
}

}  // namespace plancopy
