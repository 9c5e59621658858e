// The simple drawing records, converted line for line. Every field starts
// at 0 for each record, so a number the line lacks is 0.
#include "records/drawing.h"

#include <cstdio>

#include "text/fields.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quotes.h"

namespace plancopy {

namespace {

constexpr int kTextLimit = 250;  // texts of up to 249 characters

}  // namespace

// Writes two lines per record: the heading with position, orientation and height, then the text
// itself. The destination is told to cover only the anchor point, not the extent of the text.
void ReadSdtText(Destination& destination, const char* arguments,
                 std::string_view heading, bool note,
                 const Spelling& spelling) {
  int scaledX = 0, scaledY = 0;
  long size = 0, vertical = 0;  // read wide, then clamped: see ClampToInt
  char text[kTextLimit];
  Fields(arguments)
      .Coordinate(&scaledX)
      .Comma()
      .Coordinate(&scaledY)
      .Comma()
      .Long(&size)
      .Comma()
      .Long(&vertical);
  // Starts again from the beginning of the arguments, so finding the text does not depend on how
  // many numbers were read before it.
  ReadDelimitedText(text, arguments, sizeof text);
  // A missing size reads as 0 and would give a height of 0; it counts as 1, so the height becomes
  // 60.
  if (size == 0) size = 1;
  int orientation = vertical != 0 ? 3 : 0;
  // The size is clamped before the multiplication, so the product fits a long long, and the
  // product is clamped again to fit an int. A size of 2 gives 120.
  int height = ClampToInt(60LL * ClampToInt(size));
  {  // a line counts as written when its writer goes
    LineWriter line = destination.Line();
    line.Text(heading).Text(" ").Ints({scaledX, scaledY, orientation, height});
    if (!spelling.textEnd.empty()) line.Text(spelling.textEnd);
    line.End();
  }
  destination.Cover(scaledX, scaledY);
  // Both conditions are needed: a label, or a note under a spelling without this flag, is cleaned
  // as a name, in place.
  if (note && spelling.lineEndsLeftOut) {
    destination.Line().Text(CleanNote(text, spelling)).End();
  } else {
    CleanName(text, spelling);
    destination.Line().Text(text).End();
  }
}

void ReadSdtNoConn(Destination& destination, const char* arguments) {
  int scaledX = 0, scaledY = 0;
  Fields(arguments).Coordinate(&scaledX).Comma().Coordinate(&scaledY);
  destination.Line().Text("NoConn ~ ").Ints({scaledX, scaledY}).End();
  destination.Cover(scaledX, scaledY);
}

void ReadSdtJunction(Destination& destination, const char* arguments) {
  int scaledX = 0, scaledY = 0;
  Fields(arguments).Coordinate(&scaledX).Comma().Coordinate(&scaledY);
  destination.Line().Text("Connection ~ ").Ints({scaledX, scaledY}).End();
  destination.Cover(scaledX, scaledY);
}

void ReadSdtSegment(Destination& destination, const char* arguments,
                    std::string_view heading) {
  int startX = 0, startY = 0, endX = 0, endY = 0;
  Fields(arguments)
      .Coordinate(&startX)
      .Comma()
      .Coordinate(&startY)
      .Comma()
      .Coordinate(&endX)
      .Comma()
      .Coordinate(&endY);
  destination.Line().Text(heading).End();
  destination.Line().Text("    ").Ints({startX, startY, endX, endY}).End();
  destination.Cover(startX, startY);
  destination.Cover(endX, endY);
}

void ReadSdtEntry(Destination& destination, const char* arguments,
                  const Spelling& spelling) {
  int scaledX = 0, scaledY = 0;
  // A word can be no longer than the line that holds it.
  char first[kLineSize] = "", second[kLineSize] = "";
  // Both buffers start empty, so a missing word has '\0' as its first character and takes the
  // "otherwise" branch of each choice below.
  Fields(arguments)
      .Coordinate(&scaledX)
      .Comma()
      .Coordinate(&scaledY)
      .Comma()
      .Word(first, kLineSize - 1)
      .Blank()
      .Word(second, kLineSize - 1);
  // The entry runs from 100 to the left of the record's point. With the point at 500, 300, a
  // backslash starts it at 400, 200; any other first word, or none, at 400, 400. The long long sum
  // is clamped, so a point near the int limits cannot overflow.
  int startY = ClampToInt(first[0] == '\\' ? scaledY - 100LL : scaledY + 100LL);
  // Only the first character counts: a capital B selects the bus form, anything else the wire
  // form.
  destination.Line()
      .Text(second[0] == 'B' ? spelling.busEntry : spelling.wireEntry)
      .End();
  int startX = ClampToInt(scaledX - 100LL);
  destination.Line().Text("\t").Ints({startX, startY, scaledX, scaledY}).End();
  destination.Cover(startX, startY);
  destination.Cover(scaledX, scaledY);
}

}  // namespace plancopy
