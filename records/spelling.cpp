// The two spellings' tables, and texts escaped only where the spelling
// asks for it and the text needs it.
#include "records/spelling.h"

#include <algorithm>
#include <cstring>

#include "text/quotes.h"

namespace plancopy {

namespace {

constexpr Spelling kClassic = {
    "Wire Wire L",
    "Wire Notes L",
    "Wire Bus B",
    "Entry Bus B",
    "Entry Wire L",
    "T G",
    false,  // sheet texts as read
    false,  // power names as read
    false,  // quoted texts as read
    "0000",
    "",
    "",
    "",
    false,  // line ends kept
    false,  // symbol names as read
};
constexpr Spelling kModern = {
    "Wire Wire Line",
    "Wire Notes Line",
    "Wire Bus Line",
    "Entry Bus Bus",
    "Entry Wire Line",
    "Text HLabel",
    true,  // sheet files
    true,  // power names joined
    true,  // quoted texts escaped
    "0001",
    " ~ 0",
    " C CNN",
    "$EndSCHEMATC\n",
    true,  // line ends left out
    true,  // symbol names spelled out
};

}  // namespace

QuotedText::QuotedText(const char* text, const Spelling& spelling)
    : text_(text) {
  if (!spelling.quotedTextEscaped || !NeedsEscapes(text)) return;
  escaped_ = EscapedText(text);
  text_ = escaped_.c_str();
}

namespace {

// The length of `text` without the line end a missing closing quote left.
std::size_t WithoutLineEnd(const char* text) {
  std::size_t length = std::strlen(text);
  if (length == 0 || text[length - 1] != '\n') return length;
  --length;
  if (length > 0 && text[length - 1] == '\r') --length;
  return length;
}

}  // namespace

void CleanName(char* text, const Spelling& spelling) {
  if (!spelling.lineEndsLeftOut) return;
  std::size_t length = WithoutLineEnd(text);
  text[length] = '\0';
  std::replace(text, text + length, '\r', '_');
}

std::string CleanNote(const char* text, const Spelling& spelling) {
  if (!spelling.lineEndsLeftOut) return text;
  std::size_t length = WithoutLineEnd(text);
  std::string note;
  note.reserve(length);
  for (std::size_t i = 0; i < length; ++i) {
    if (text[i] == '\r') {
      note += "\\n";
    } else {
      note += text[i];
    }
  }
  return note;
}

const Spelling& ClassicSpelling() { return kClassic; }
const Spelling& ModernSpelling() { return kModern; }

}  // namespace plancopy
