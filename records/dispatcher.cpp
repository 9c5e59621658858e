#include "records/dispatcher.h"

#include <string>

#include "records/drawing.h"
#include "records/modport.h"
#include "records/part.h"
#include "records/power.h"
#include "records/sheet.h"
#include "text/line_reader.h"
#include "text/words.h"

namespace plancopy {

namespace {

// Each converts a record from its arguments; false ends the pass.
using Converter = bool (*)(Conversion& conversion, const char* arguments);

struct Keyword {
  const char* word;  // in lower case, as FoldCase leaves a line's letters
  const char* progress;
  Converter convert;
  std::size_t length = std::char_traits<char>::length(word);
};

bool ConvertEnd(Conversion&, const char*) { return false; }
bool ConvertText(Conversion& conversion, const char* arguments) {
  ReadSdtText(conversion.destination, arguments, "Text Notes", true,
              conversion.spelling);
  return true;
}
bool ConvertLabel(Conversion& conversion, const char* arguments) {
  ReadSdtText(conversion.destination, arguments, "Text Label", false,
              conversion.spelling);
  return true;
}
bool ConvertNoConn(Conversion& conversion, const char* arguments) {
  ReadSdtNoConn(conversion.destination, arguments);
  return true;
}
bool ConvertJunction(Conversion& conversion, const char* arguments) {
  ReadSdtJunction(conversion.destination, arguments);
  return true;
}
bool ConvertEntry(Conversion& conversion, const char* arguments) {
  ReadSdtEntry(conversion.destination, arguments, conversion.spelling);
  return true;
}
bool ConvertWire(Conversion& conversion, const char* arguments) {
  ReadSdtSegment(conversion.destination, arguments, conversion.spelling.wire);
  return true;
}
bool ConvertDLine(Conversion& conversion, const char* arguments) {
  ReadSdtSegment(conversion.destination, arguments, conversion.spelling.notes);
  return true;
}
bool ConvertBus(Conversion& conversion, const char* arguments) {
  ReadSdtSegment(conversion.destination, arguments, conversion.spelling.bus);
  return true;
}
bool ConvertModPort(Conversion& conversion, const char* arguments) {
  ReadSdtModPort(conversion.destination, arguments, conversion.spelling);
  return true;
}
bool ConvertPower(Conversion& conversion, const char* arguments) {
  ReadSdtPower(conversion, arguments);
  return true;
}
bool ConvertSheet(Conversion& conversion, const char* arguments) {
  ReadSdtSheet(conversion, arguments);
  return true;
}
bool ConvertPart(Conversion& conversion, const char* arguments) {
  ReadSdtPart(conversion, arguments);
  return true;
}

// Matched in this order, each over its own length, case-insensitively:
// the first match decides, so "BUSES" is a bus. Keywords of one first
// letter stand together, as FindKeyword looks only at those.
constexpr Keyword kKeywords[] = {
    {"end()", "", ConvertEnd},     {"entry", "Y", ConvertEntry},
    {"text", "T", ConvertText},    {"noconn", "N", ConvertNoConn},
    {"label", "L", ConvertLabel},  {"modport", "", ConvertModPort},
    {"power", "Pw", ConvertPower}, {"part", "P", ConvertPart},
    {"sheet", "Sh", ConvertSheet}, {"junction", "J", ConvertJunction},
    {"wire", "W", ConvertWire},    {"dline", "W", ConvertDLine},
    {"bus", "W", ConvertBus},
};
constexpr std::size_t kKeywordCount = sizeof kKeywords / sizeof kKeywords[0];

// For each letter a to z, the first keyword that begins with it, or
// kKeywordCount when none does.
struct FirstKeywords {
  std::size_t index[26];
};

constexpr FirstKeywords FindFirstKeywords() {
  FirstKeywords first{};
  for (std::size_t& index : first.index) index = kKeywordCount;
  for (std::size_t k = kKeywordCount; k-- > 0;) {
    first.index[kKeywords[k].word[0] - 'a'] = k;
  }
  return first;
}

constexpr FirstKeywords kFirstKeywords = FindFirstKeywords();

bool MatchesKeyword(const char* line, const Keyword& keyword) {
  for (std::size_t i = 0; i < keyword.length; ++i) {
    if (FoldCase(line[i]) != keyword.word[i]) return false;
  }
  return true;
}

// As RecordArguments finds them; but the line matched the keyword over its
// length, so only the character after it can end the line.
const char* ArgumentsAfterMatch(const char* line, const Keyword& keyword) {
  const char* after = line + keyword.length;
  return *after == '\0' ? after : after + 1;
}

const Keyword* FindKeyword(const char* line) {
  const char first = FoldCase(line[0]);
  if (first < 'a' || first > 'z') return nullptr;
  for (std::size_t k = kFirstKeywords.index[first - 'a'];
       k < kKeywordCount && kKeywords[k].word[0] == first; ++k) {
    if (MatchesKeyword(line, kKeywords[k])) return &kKeywords[k];
  }
  return nullptr;
}

}  // namespace

void ReadSdtData(Conversion& conversion) {
  char* line = conversion.line;
  while (GetLine(conversion.source, line, kLineSize) != nullptr) {
    const Keyword* keyword = FindKeyword(line);
    if (keyword == nullptr) continue;
    conversion.messages.Progress(keyword->progress);
    const char* arguments = ArgumentsAfterMatch(line, *keyword);
    if (!keyword->convert(conversion, arguments)) return;
  }
}

}  // namespace plancopy
