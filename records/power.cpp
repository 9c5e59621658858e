// A power symbol: a one-line "POWER" record becomes a component record
// whose reference is its name between "#" and "?".
#include "records/power.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "records/part.h"
#include "records/spelling.h"
#include "text/destination.h"
#include "text/fields.h"
#include "text/numbers.h"
#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {

namespace {

struct Orientation {
  const char* word;
  int matrix[4];
};

// The words that turn a power symbol; with none of them it keeps the
// unrotated matrix 1 0 0 -1.
constexpr Orientation kOrientations[] = {
    {"RIGHT", {0, 1, 1, 0}},
    {"BOTTOM", {-1, 0, 0, 1}},
    {"LEFT", {0, -1, -1, 0}},
};

// The words after the name's closing quote choose the matrix; the words of
// the name itself are not examined, a later word overrides an earlier one.
void ReadOrientation(const char* text, int matrix[4]) {
  const char* word;
  for (std::size_t length; (length = FindWord(text, " ,')\r\n", &word)) > 0;
       text = word + length) {
    for (const Orientation& orientation : kOrientations) {
      if (!WordIs(word, length, orientation.word)) continue;
      for (int i = 0; i < 4; ++i) matrix[i] = orientation.matrix[i];
    }
  }
}

}  // namespace

void ReadSdtPower(Conversion& conversion, const char* arguments) {
  Destination& destination = conversion.destination;
  int scaledX = 0, scaledY = 0;
  Fields(arguments).Coordinate(&scaledX).Comma().Coordinate(&scaledY);
  char name[250];  // names of up to 249 characters
  ReadDelimitedText(name, arguments, sizeof name);
  CleanName(name, conversion.spelling);
  char symbol[sizeof name];  // the name as it names the symbol
  std::memcpy(symbol, name, std::strlen(name) + 1);
  if (conversion.spelling.powerNamesJoined) ChangeSpaces(symbol, '_');
  int matrix[4] = {1, 0, 0, -1};
  ReadOrientation(SkipQuotes(arguments, 2), matrix);

  destination.Put("$Comp\n");
  std::string reference = std::string("#") + symbol + "?";
  WriteComponentName(conversion, symbol, reference.c_str());
  destination.Line().Text("U 1 1 ").Hex8(0).End();
  destination.Line().Text("P ").Ints({scaledX, scaledY}).End();
  const Spelling& spelling = conversion.spelling;
  std::string referenceField =
      std::string("#") + QuotedText(symbol, spelling).c_str() + "?";
  WriteComponentField(destination, '0', referenceField.c_str(), scaledX,
                      scaledY, spelling.powerReferenceFlags, spelling);
  int valueY = ClampToInt(scaledY + 50LL);
  WriteComponentField(destination, '1', QuotedText(name, spelling).c_str(),
                      scaledX, valueY, "0000", spelling);
  destination.Line().Text("  1 ").Ints({scaledX, scaledY}).End();
  destination.Line()
      .Text("    ")
      .Ints({matrix[0], matrix[1], matrix[2], matrix[3]})
      .End();
  destination.Put("$EndComp\n");
  destination.Cover(scaledX, scaledY);
  destination.Cover(scaledX, valueY);
  if (conversion.symbols != nullptr) conversion.symbols->AddPower(symbol);
}

}  // namespace plancopy
