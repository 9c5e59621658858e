#include <cstring>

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

// Inside a text a doubled quote is one quote of the text, as
// ReadDelimitedText reads it, so it neither closes the text nor counts.
const char* SkipQuotes(const char* text, int count) {
  int seen = 0;
  bool inText = false;
  for (; *text != '\0'; ++text) {
    if (*text != '\'') continue;
    if (inText && text[1] == '\'') {
      ++text;
      continue;
    }
    inText = !inText;
    if (++seen == count) return text;
  }
  return text;
}

void ChangeSpaces(char* text, char replacement) {
  for (; *text != '\0'; ++text) {
    if (*text == ' ') *text = replacement;
  }
}

bool NeedsEscapes(const char* text) {
  return std::strpbrk(text, "\"\\") != nullptr;
}

std::string EscapedText(const char* text) {
  std::string escaped;
  escaped.reserve(std::strlen(text));
  for (; *text != '\0'; ++text) {
    if (*text == '"' || *text == '\\') escaped += '\\';
    escaped += *text;
  }
  return escaped;
}

}  // namespace plancopy
