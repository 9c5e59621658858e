// A hierarchical sheet: a "SHEET" block becomes one sheet record, each of
// its "NET" lines one pin on the sheet's left or right edge.
#include "records/sheet.h"

#include <algorithm>
#include <cstddef>
#include <cstdio>
#include <string>

#include "records/spelling.h"
#include "text/destination.h"
#include "text/fields.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {

namespace {

constexpr int kPinTextLimit = 256;  // pin texts of up to 255 characters

struct Sheet {
  int x, y, width, height;
};

char PinShape(const char* kind) {
  if (EqualsNoCase(kind, "INPUT")) return 'I';
  if (EqualsNoCase(kind, "OUTPUT")) return 'O';
  if (EqualsNoCase(kind, "BIDIRECTIONAL")) return 'B';
  return 'U';
}

// A "NET" line's arguments: offset x (only whether it scales below 0 counts),
// offset y, the pin name and the pin kind.
void WritePin(Destination& destination, const Sheet& sheet,
              const char* arguments, long field, const Spelling& spelling) {
  int offsetX = 0, offsetY = 0;
  Fields(arguments).Coordinate(&offsetX).Comma().Coordinate(&offsetY);
  char name[kPinTextLimit], kind[kPinTextLimit];
  ReadDelimitedText(name, arguments, sizeof name);
  CleanName(name, spelling);
  ReadDelimitedText(kind, SkipQuotes(arguments, 3), sizeof kind);
  bool right = offsetX < 0;
  long long x = right ? static_cast<long long>(sheet.x) + sheet.width : sheet.x;
  long long y = static_cast<long long>(sheet.y) + offsetY;
  int pinX = ClampToInt(x), pinY = ClampToInt(y);
  destination.Line()
      .Text("F")
      .Int(field)
      .Text(" \"")
      .Text(QuotedText(name, spelling).c_str())
      .Text("\" ")
      .Char(PinShape(kind))
      .Text(right ? " R " : " L ")
      .LeftAligned(pinX, 3)
      .Text(" ")
      .LeftAligned(pinY, 3)
      .Text(" 60 \n");
  destination.Cover(pinX, pinY);
}

bool IsLetter(char c) {
  return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

// Where the extension of the last path component of `file` begins (its
// final "." when one letter or more, and only letters, follow it), or npos
// when it has none.
std::size_t ExtensionAt(const std::string& file) {
  std::size_t dot = file.find_last_of("./");
  if (dot == std::string::npos || file[dot] != '.' || dot + 1 == file.size())
    return std::string::npos;
  auto extension = file.begin() + static_cast<std::ptrdiff_t>(dot) + 1;
  return std::all_of(extension, file.end(), IsLetter) ? dot : std::string::npos;
}

}  // namespace

std::string SheetFileOf(const std::string& sheetText) {
  if (sheetText.empty()) return sheetText;
  std::string file = sheetText;
  for (char& c : file) {
    if (c == '\\') c = '/';
  }
  std::size_t extension = ExtensionAt(file);
  if (extension != std::string::npos) file.erase(extension);
  return file + ".sch";
}

void ReadSdtSheet(Conversion& conversion, const char* arguments) {
  Destination& destination = conversion.destination;
  Sheet sheet = {0, 0, 0, 0};
  Fields(arguments)
      .Coordinate(&sheet.x)
      .Comma()
      .Coordinate(&sheet.y)
      .Comma()
      .Coordinate(&sheet.width)
      .Comma()
      .Coordinate(&sheet.height);
  destination.Put("$Sheet\n");
  destination.Line()
      .Text("S ")
      .LeftAligned(sheet.x, 4)
      .Text(" ")
      .LeftAligned(sheet.y, 4)
      .Text(" ")
      .LeftAligned(sheet.width, 4)
      .Text(" ")
      .LeftAligned(sheet.height, 4)
      .End();
  destination.Cover(sheet.x, sheet.y);
  destination.Cover(static_cast<long long>(sheet.x) + sheet.width,
                    static_cast<long long>(sheet.y) + sheet.height);
  char name[250], second[250];  // texts of up to 249 characters
  ReadDelimitedText(name, arguments, sizeof name);
  ReadDelimitedText(second, SkipQuotes(arguments, 3), sizeof second);
  const Spelling& spelling = conversion.spelling;
  CleanName(name, spelling);
  CleanName(second, spelling);
  destination.Line()
      .Text("F0 \"")
      .Text(QuotedText(name, spelling).c_str())
      .Text("\" 60\n");
  std::string file =
      conversion.spelling.sheetFiles ? SheetFileOf(second) : second;
  destination.Line()
      .Text("F1 \"")
      .Text(QuotedText(file.c_str(), spelling).c_str())
      .Text("\" 60\n");
  if (conversion.sheetsMet != nullptr) conversion.sheetsMet->Met(file);

  // Pins are numbered from 2 in the order of their lines; "long" because
  // nothing bounds their count.
  long field = 2;
  while (GetLine(conversion.source, conversion.line, kLineSize) != nullptr) {
    const char* text = StrPurge(conversion.line);
    if (text[0] == ')') break;
    const char* pin = ArgumentsAfterKeyword(text, "NET");
    if (pin != nullptr) WritePin(destination, sheet, pin, field++, spelling);
  }
  destination.Put("$EndSheet\n");
}

}  // namespace plancopy
