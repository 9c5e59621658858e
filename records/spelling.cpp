// The two spellings' tables, and texts escaped only where the spelling
// asks for it and the text needs it.
#include "records/spelling.h"

#include "text/quotes.h"

namespace plancopy {

namespace {

constexpr Spelling kClassic = {
    "Wire Wire L", "Wire Notes L", "Wire Bus B",
    "Entry Bus B", "Entry Wire L", "T G",
    false,  // sheet texts as read
    false,  // power names as read
    false,  // quoted texts as read
    "0000",
};
constexpr Spelling kModern = {
    "Wire Wire Line",
    "Wire Notes Line",
    "Wire Bus Line",
    "Entry Bus Bus",
    "Entry Wire Line",
    "Text GLabel",
    true,  // sheet files
    true,  // power names joined
    true,  // quoted texts escaped
    "0001",
};

}  // namespace

QuotedText::QuotedText(const char* text, const Spelling& spelling)
    : text_(text) {
  if (!spelling.quotedTextEscaped || !NeedsEscapes(text)) return;
  escaped_ = EscapedText(text);
  text_ = escaped_.c_str();
}

const Spelling& ClassicSpelling() { return kClassic; }
const Spelling& ModernSpelling() { return kModern; }

}  // namespace plancopy
