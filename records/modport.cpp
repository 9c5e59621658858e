// A module port: a one-line "MODPORT" record becomes a global label, its
// anchor moved by the port's length according to the port's shape.
#include "records/modport.h"

#include <cstdio>
#include <cstring>

#include "text/fields.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {

namespace {

struct Direction {
  const char* word;
  const char* kind;
  int code;
};

// The last row is what every other word, and a missing one, gives.
constexpr Direction kDirections[] = {
    {"OUTPUT", "Output", 1},
    {"BIDIRECTIONAL", "BiDI", 2},
    {"UNSPECIFIED", "UnSpc", 3},
    {nullptr, "Input", 0},
};

const Direction& FindDirection(const char* word) {
  const Direction* direction = kDirections;
  while (direction->word != nullptr && std::strcmp(word, direction->word) != 0)
    ++direction;
  return *direction;
}

// Copies the next word after `*text` into `word` and moves `*text` past it;
// a missing word is empty.
void TakeWord(const char** text, char* word) {
  const char* start;
  std::size_t length = FindWord(*text, " ,')\r\n", &start);
  std::memcpy(word, start, length);
  word[length] = '\0';
  *text = start + length;
}

}  // namespace

void ReadSdtModPort(Destination& destination, const char* arguments,
                    const Spelling& spelling) {
  int x = 0, y = 0;
  Fields(arguments).Coordinate(&x).Comma().Coordinate(&y);
  char name[250];  // names of up to 249 characters
  ReadDelimitedText(name, arguments, sizeof name);
  CleanName(name, spelling);
  ChangeSpaces(name, '_');

  // A word can be no longer than the line that holds it.
  char length[kLineSize], shape[kLineSize], direction[kLineSize];
  const char* words = SkipQuotes(arguments, 2);
  TakeWord(&words, length);
  TakeWord(&words, shape);
  TakeWord(&words, direction);
  int portLength = 0;
  Fields(length).Coordinate(&portLength);

  const Direction& chosen = FindDirection(direction);
  long long anchorX = x;
  int orientation = 0;
  bool moves = std::strcmp(shape, "BOTH") == 0 ||
               std::strcmp(shape, "PLAIN") == 0 ||
               (std::strcmp(shape, "RIGHT") == 0 && chosen.code == 0);
  if (moves) anchorX += portLength;
  if (std::strcmp(shape, "LEFT") == 0) orientation = 2;

  int labelX = ClampToInt(anchorX), labelY = y;
  {  // a line counts as written when its writer goes
    LineWriter line = destination.Line();
    line.Text(spelling.modulePort).Text(" ");
    line.Ints({labelX, labelY, orientation, 60}).Text(" ").Text(chosen.kind);
    if (!spelling.textEnd.empty()) line.Text(spelling.textEnd);
    line.End();
  }
  destination.Cover(labelX, labelY);
  destination.Line().Text(name).End();
}

}  // namespace plancopy
