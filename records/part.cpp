// A placed part: a "PART" block becomes one component record, moved by
// half of its library body size.
#include "records/part.h"

#include <cstdio>
#include <cstring>

#include "library/lookup.h"
#include "messages/messages.h"
#include "records/spelling.h"
#include "text/fields.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {

namespace {

constexpr int kTextLimit = 256;  // texts of up to 255 characters

// Aligned, so that copying its texts costs the same wherever the stack
// puts it: the vector copy takes more steps on some alignments.
struct alignas(32) Part {
  int x = 0, y = 0;
  unsigned long timeStamp = 0;
  char name[kTextLimit] = "";
  int matrix[4] = {1, 0, 0, -1};
  bool quarterTurn = false;
  int convert = 1;
  char reference[kTextLimit + 1] = "";  // "#" and a 255-character name
  int referenceX = 0, referenceY = 0;
  char value[kTextLimit] = "";
  int valueX = 0, valueY = 0;
  long unit = 1, multiUnit = 0;  // read wide, then clamped: see ClampToInt
};

void SetMatrix(Part& part, int a, int b, int c, int d) {
  part.matrix[0] = a;
  part.matrix[1] = b;
  part.matrix[2] = c;
  part.matrix[3] = d;
}

// The option words, from the opening quote of the part name on: the name's
// own words count too, and a later word overrides an earlier one.
void ReadOptionWords(Part& part, const char* text) {
  const char* word;
  for (std::size_t length; (length = FindWord(text, " ,'\r\n", &word)) > 0;
       text = word + length) {
    if (WordIs(word, length, "DOWN")) {
      SetMatrix(part, 0, 1, 1, 0);
      part.quarterTurn = true;
    } else if (WordIs(word, length, "OVER")) {
      SetMatrix(part, -1, 0, 0, 1);
    } else if (WordIs(word, length, "UP")) {
      SetMatrix(part, 0, -1, -1, 0);
      part.quarterTurn = true;
    } else if (WordIs(word, length, "MIRROR")) {
      part.matrix[0] = -part.matrix[0];
      part.matrix[2] = -part.matrix[2];
    } else if (WordIs(word, length, "CONVERT")) {
      part.convert = 2;
    }
  }
}

void ReadFirstLine(Part& part, const char* arguments,
                   const Spelling& spelling) {
  int x = 0, y = 0;
  Fields(arguments).Coordinate(&x).Comma().Coordinate(&y);
  part.x = x;
  part.y = y;

  char timeStamp[kTextLimit];
  ReadDelimitedText(timeStamp, arguments, sizeof timeStamp);
  Fields(timeStamp).Hexadecimal(&part.timeStamp);
  part.timeStamp &= 0xFFFFFFFFUL;

  const char* name = SkipQuotes(arguments, 3);
  ReadDelimitedText(part.name, name, sizeof part.name);
  ReadOptionWords(part, name);

  // The name has at most 255 characters: both copies fit. The name itself
  // is looked up as read, and cleaned only once it has been.
  std::strcpy(part.value, part.name);
  part.reference[0] = '#';
  std::strcpy(part.reference + 1, part.name);
  CleanName(part.value, spelling);
  CleanName(part.reference, spelling);
}

// A "REF" or "VALUE" line: an offset preset to 0 and a text of up to 255
// characters.
void ReadField(const char* arguments, int* x, int* y, char* text,
               const Spelling& spelling) {
  int offsetX = 0, offsetY = 0;
  Fields(arguments).Coordinate(&offsetX).Comma().Coordinate(&offsetY);
  *x = offsetX;
  *y = offsetY;
  ReadDelimitedText(text, arguments, kTextLimit);
  CleanName(text, spelling);
}

// Reads the block lines up to the one whose trimmed text begins with ")",
// or the end of the file.
void ReadBlockLines(Part& part, LineReader& source, char* line,
                    const Spelling& spelling) {
  while (GetLine(source, line, kLineSize) != nullptr) {
    const char* text = StrPurge(line);
    if (text[0] == ')') return;
    const char* arguments;
    if ((arguments = ArgumentsAfterKeyword(text, "REF")) != nullptr) {
      ReadField(arguments, &part.referenceX, &part.referenceY, part.reference,
                spelling);
    } else if ((arguments = ArgumentsAfterKeyword(text, "VALUE")) != nullptr) {
      ReadField(arguments, &part.valueX, &part.valueY, part.value, spelling);
    } else if ((arguments = ArgumentsAfterKeyword(text, "DEVICE")) != nullptr) {
      // A number the line lacks keeps what an earlier line gave.
      Fields(arguments).Long(&part.unit).Comma().Long(&part.multiUnit);
    }
  }
}

// Moves the part by half its body size; a quarter turn swaps the sizes.
// Returns false when the library lacks the part.
bool ShiftBySize(Part& part, SizeLookup& lookup, Messages& messages,
                 ComponentSize* size) {
  int width, height;
  SizeAnswer answer = ReturnDimCmp(lookup, &width, &height, part.name);
  if (answer == SizeAnswer::Missing) messages.MissingComponent(part.name);
  if (answer != SizeAnswer::Found) return false;
  int alongX = part.quarterTurn ? height : width;
  int alongY = part.quarterTurn ? width : height;
  part.x = ClampToInt(static_cast<long long>(part.x) + alongX / 2);
  part.y = ClampToInt(static_cast<long long>(part.y) + alongY / 2);
  *size = {width, height};
  return true;
}

void WritePart(const Conversion& conversion, const Part& part) {
  Destination& destination = conversion.destination;
  const Spelling& spelling = conversion.spelling;
  long long x = part.x, y = part.y;
  int unit = ClampToInt(part.unit);
  QuotedText reference(part.reference, spelling), value(part.value, spelling);
  destination.Put("$Comp\n");
  WriteComponentName(conversion, part.name, part.reference);
  destination.Line()
      .Text("U ")
      .Ints({unit, part.convert})
      .Text(" ")
      .Hex8(part.timeStamp)
      .End();
  destination.Line().Text("P ").Ints({part.x, part.y}).End();
  int referenceX = ClampToInt(x + part.referenceX);
  int referenceY = ClampToInt(y + part.referenceY + 100);
  int valueX = ClampToInt(x + part.valueX);
  int valueY = ClampToInt(y + part.valueY - 100);
  WriteComponentField(destination, '0', reference.c_str(), referenceX,
                      referenceY, "0000", spelling);
  WriteComponentField(destination, '1', value.c_str(), valueX, valueY, "0000",
                      spelling);
  destination.Line().Text("    ").Ints({unit, part.x, part.y}).End();
  const int* matrix = part.matrix;
  destination.Line()
      .Text("    ")
      .Ints({matrix[0], matrix[1], matrix[2], matrix[3]})
      .End();
  destination.Put("$EndComp\n");
  destination.Cover(part.x, part.y);
  destination.Cover(referenceX, referenceY);
  destination.Cover(valueX, valueY);
}

}  // namespace

void WriteComponentField(Destination& destination, char number,
                         const char* text, int x, int y, std::string_view flags,
                         const Spelling& spelling) {
  LineWriter line = destination.Line();
  line.Text("F ").Char(number).Text(" \"").Text(text).Text("\" H ");
  line.Ints({x, y, 60}).Text(" ").Text(flags);
  // The default spelling, which ends there, pays nothing for the ending.
  if (!spelling.fieldEnd.empty()) line.Text(spelling.fieldEnd);
  line.End();
}

void WriteComponentName(const Conversion& conversion, const char* symbol,
                        const char* reference) {
  LineWriter line = conversion.destination.Line();
  line.Text("L ");
  if (!conversion.nickname.empty()) line.Text(conversion.nickname).Text(":");
  if (conversion.spelling.symbolNamesSpelledOut) {
    line.Text(SpelledOutName(symbol));
  } else {
    line.Text(symbol);
  }
  line.Text(" ").Text(reference).End();
}

void ReadSdtPart(Conversion& conversion, const char* arguments) {
  Part part;
  ReadFirstLine(part, arguments, conversion.spelling);
  ReadBlockLines(part, conversion.source, conversion.line, conversion.spelling);

  // The unit letter goes: U5A becomes U5.
  std::size_t length = std::strlen(part.reference);
  if (part.multiUnit != 0 && length > 0) part.reference[length - 1] = '\0';

  ComponentSize size;
  bool found = ShiftBySize(part, conversion.lookup, conversion.messages, &size);
  CleanName(part.name, conversion.spelling);
  ChangeSpaces(part.name, '_');
  ChangeSpaces(part.reference, '_');
  ChangeSpaces(part.value, '_');
  WritePart(conversion, part);
  if (found && conversion.symbols != nullptr) {
    conversion.symbols->AddPart(part.name, part.reference, size, part.unit);
  }
}

}  // namespace plancopy
