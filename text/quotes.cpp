#include "text/quotes.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace plancopy {

// The runs between quotes are found by strchr and copied whole, fewer
// steps than a byte at a time for the texts of a drawing.
void ReadDelimitedText(char* destination, const char* source,
                       std::size_t limit) {
  std::size_t copied = 0;
  const char* open = std::strchr(source, '\'');
  for (const char* text = open == nullptr ? nullptr : open + 1;
       text != nullptr;) {
    const char* quote = std::strchr(text, '\'');
    const std::size_t run = quote != nullptr
                                ? static_cast<std::size_t>(quote - text)
                                : std::strlen(text);
    const std::size_t taken = std::min(run, limit - 1 - copied);
    std::memcpy(destination + copied, text, taken);
    copied += taken;
    // A doubled quote stands for one, when there is room for it.
    const bool doubled = taken == run && quote != nullptr && quote[1] == '\'' &&
                         copied < limit - 1;
    if (doubled) destination[copied++] = '\'';
    text = doubled ? quote + 2 : nullptr;
  }
  destination[copied] = '\0';
}

// Inside a text a doubled quote is one quote of the text, as
// ReadDelimitedText reads it, so it neither closes the text nor counts.
const char* SkipQuotes(const char* text, int count) {
  int seen = 0;
  bool inText = false;
  for (const char* quote = std::strchr(text, '\''); quote != nullptr;
       quote = std::strchr(quote + 1, '\'')) {
    if (inText && quote[1] == '\'') {
      ++quote;
      continue;
    }
    inText = !inText;
    if (++seen == count) return quote;
  }
  return text + std::strlen(text);
}

// Most texts hold no space, which strchr tells faster than a loop a byte.
void ChangeSpaces(char* text, char replacement) {
  for (char* space = std::strchr(text, ' '); space != nullptr;
       space = std::strchr(space + 1, ' ')) {
    *space = replacement;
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

namespace {

struct SpelledOut {
  char character;
  const char* spelling;
};

constexpr SpelledOut kSpelledOut[] = {
    {'/', "{slash}"},      {':', "{colon}"},    {'<', "{lt}"},    {'>', "{gt}"},
    {'\\', "{backslash}"}, {'"', "{dblquote}"}, {'~', "{tilde}"},
};

}  // namespace

std::string SpelledOutName(const std::string& name) {
  if (name.find_first_of("/:<>\\\"~") == std::string::npos) return name;
  std::string spelled;
  for (char c : name) {
    const SpelledOut* found = std::find_if(
        std::begin(kSpelledOut), std::end(kSpelledOut),
        [c](const SpelledOut& each) { return each.character == c; });
    if (found == std::end(kSpelledOut)) {
      spelled += c;
    } else {
      spelled += found->spelling;
    }
  }
  return spelled;
}

std::string UnspelledName(const std::string& name) {
  if (name.find('{') == std::string::npos) return name;
  std::string unspelled;
  for (std::size_t i = 0; i < name.size();) {
    const SpelledOut* found =
        std::find_if(std::begin(kSpelledOut), std::end(kSpelledOut),
                     [&](const SpelledOut& each) {
                       return name.compare(i, std::strlen(each.spelling),
                                           each.spelling) == 0;
                     });
    if (found == std::end(kSpelledOut)) {
      unspelled += name[i++];
    } else {
      unspelled += found->character;
      i += std::strlen(found->spelling);
    }
  }
  return unspelled;
}

}  // namespace plancopy
