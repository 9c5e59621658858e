#include <string>

#include "records/records.h"
#include "text/text.h"

namespace plancopy {

namespace {

enum class Record {
  End,
  Text,
  NoConn,
  Label,
  ModPort,
  Power,
  Sheet,
  Junction,
  Entry,
  Wire,
  DLine,
  Bus,
  Part
};

struct Keyword {
  const char* word;
  Record record;
  const char* progress;
  std::size_t length = std::char_traits<char>::length(word);
};

// Matched in this order, each over its own length, case-insensitively:
// the first match decides, so "BUSES" is a bus.
constexpr Keyword kKeywords[] = {
    {"END()", Record::End, ""},       {"TEXT", Record::Text, "T"},
    {"NOCONN", Record::NoConn, "N"},  {"LABEL", Record::Label, "L"},
    {"MODPORT", Record::ModPort, ""}, {"POWER", Record::Power, "Pw"},
    {"SHEET", Record::Sheet, "Sh"},   {"JUNCTION", Record::Junction, "J"},
    {"ENTRY", Record::Entry, "Y"},    {"WIRE", Record::Wire, "W"},
    {"DLINE", Record::DLine, "W"},    {"BUS", Record::Bus, "W"},
    {"PART", Record::Part, "P"},
};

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

const Keyword* FindKeyword(const char* line) {
  char first = FoldCase(line[0]);
  for (const Keyword& keyword : kKeywords) {
    // The first letter rules out most keywords at once.
    if (FoldCase(keyword.word[0]) != first) continue;
    if (StartsWithNoCase(line, keyword.word)) return &keyword;
  }
  return nullptr;
}

// Converts one recognised record; returns false when it ends the pass.
bool ConvertRecord(const Keyword& keyword, Conversion& conversion) {
  const char* arguments = RecordArguments(conversion.line, keyword.length);
  Destination& destination = conversion.destination;
  const Spelling& spelling = conversion.spelling;
  switch (keyword.record) {
    case Record::End:
      return false;
    case Record::Text:
      ReadSdtText(destination, arguments, "Text Notes");
      break;
    case Record::Label:
      ReadSdtText(destination, arguments, "Text Label");
      break;
    case Record::NoConn:
      ReadSdtNoConn(destination, arguments);
      break;
    case Record::Junction:
      ReadSdtJunction(destination, arguments);
      break;
    case Record::Entry:
      ReadSdtEntry(destination, arguments, spelling);
      break;
    case Record::Wire:
      ReadSdtSegment(destination, arguments, spelling.wire);
      break;
    case Record::DLine:
      ReadSdtSegment(destination, arguments, spelling.notes);
      break;
    case Record::Bus:
      ReadSdtSegment(destination, arguments, spelling.bus);
      break;
    case Record::ModPort:
      ReadSdtModPort(destination, arguments, spelling.modulePort);
      break;
    case Record::Power:
      ReadSdtPower(conversion, arguments);
      break;
    case Record::Sheet:
      ReadSdtSheet(conversion, arguments);
      break;
    case Record::Part:
      ReadSdtPart(conversion, arguments);
      break;
  }
  return true;
}

}  // namespace

QuotedText::QuotedText(const char* text, const Spelling& spelling)
    : text_(text) {
  if (!spelling.quotedTextEscaped || !NeedsEscapes(text)) return;
  escaped_ = EscapedText(text);
  text_ = escaped_.c_str();
}

const Spelling& ClassicSpelling() { return kClassic; }
const Spelling& ModernSpelling() { return kModern; }

void ReadSdtData(Conversion& conversion) {
  char* line = conversion.line;
  while (GetLine(conversion.source, line, kLineSize) != nullptr) {
    const Keyword* keyword = FindKeyword(line);
    if (keyword == nullptr) continue;
    conversion.messages.Progress(keyword->progress);
    if (!ConvertRecord(*keyword, conversion)) return;
  }
}

}  // namespace plancopy
