#include "text/text.h"

namespace plancopy {

void ReadDelimitedText(char* destination, const char* source,
                       std::size_t limit) {
  std::size_t copied = 0;
  while (*source != '\0' && *source != '\'') ++source;
  if (*source == '\'') {
    ++source;
    while (*source != '\0' && copied < limit - 1) {
      if (*source == '\'') {
        if (source[1] != '\'') break;
        ++source;  // a doubled quote stands for one
      }
      destination[copied++] = *source++;
    }
  }
  destination[copied] = '\0';
}

const char* SkipQuotes(const char* text, int count) {
  int seen = 0;
  for (; *text != '\0'; ++text) {
    if (*text == '\'' && ++seen == count) return text;
  }
  return text;
}

void ChangeSpaces(char* text, char replacement) {
  for (; *text != '\0'; ++text) {
    if (*text == ' ') *text = replacement;
  }
}

}  // namespace plancopy
