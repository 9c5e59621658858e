#include <cstring>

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

const Keyword* FindKeyword(const char* line) {
  for (const Keyword& keyword : kKeywords) {
    if (StartsWithNoCase(line, keyword.word)) return &keyword;
  }
  return nullptr;
}

// Converts one recognised record; returns false when it ends the pass.
bool ConvertRecord(const Keyword& keyword, Conversion& conversion) {
  const char* arguments =
      RecordArguments(conversion.line, std::strlen(keyword.word));
  Destination& destination = conversion.destination;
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
      ReadSdtEntry(destination, arguments);
      break;
    case Record::Wire:
      ReadSdtSegment(destination, arguments, "Wire Wire L");
      break;
    case Record::DLine:
      ReadSdtSegment(destination, arguments, "Wire Notes L");
      break;
    case Record::Bus:
      ReadSdtSegment(destination, arguments, "Wire Bus B");
      break;
    case Record::ModPort:
      ReadSdtModPort(destination, arguments);
      break;
    case Record::Power:
      ReadSdtPower(destination, arguments);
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
