#include "text/text.h"

namespace plancopy {

namespace {

bool IsSignificant(const char* line) {
  char first = line[0];
  return first != '#' && first != '\n' && first != '\r' && first != '\0';
}

// Bytes 0x80-0xFF are negative as signed characters and so count as blanks.
bool IsBlank(char c) { return c != '\0' && static_cast<signed char>(c) <= 32; }

}  // namespace

char* GetLine(LineReader& input, char* line, int size) {
  while (std::fgets(line, size, input.stream()) != nullptr) {
    if (IsSignificant(line)) return line;
  }
  return nullptr;
}

char* StrPurge(char* text) {
  char* first = text;
  while (IsBlank(*first)) ++first;
  char* last = first;
  while (*last != '\0') ++last;
  while (last > first && IsBlank(last[-1])) *--last = '\0';
  return first;
}

}  // namespace plancopy
