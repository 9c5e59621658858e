// Power symbols, hierarchical sheets and module ports, odd input included,
// converted through the built program: every
// case is a source file, and what the run prints and writes after the
// banner and the header, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The component record of a power symbol: `name` as written (between "#"
// and "?" too), the position, the value field's height and the matrix.
std::string Power(const std::string& name, const std::string& x,
                  const std::string& y, const std::string& valueY,
                  const std::string& matrix) {
  // The name goes in four times, twice bare and twice between "#" and "?". The value field shares
  // x but takes its height as a text of its own, so a test spells out the expected sum instead of
  // letting the helper work it out: y "250" goes with valueY "300".
  return "$Comp\nL " + name + " #" + name + "?\nU 1 1 00000000\nP " + x + " " +
         y + "\nF 0 \"#" + name + "?\" H " + x + " " + y + " 60 0000\nF 1 \"" +
         name + "\" H " + x + " " + valueY + " 60 0000\n  1 " + x + " " + y +
         "\n    " + matrix + "\n$EndComp\n";
}

// The record of the power symbol VCC at 0.5, 0.25 with `matrix`.
std::string Vcc(const std::string& matrix) {
  // The position 0.5, 0.25 becomes 500, 250, and the value field stands 50 higher in number, at
  // 300, so the matrix is the only thing left to vary.
  return Power("VCC", "500", "250", "300", matrix);
}

// The first lines of the sheet 'CPU', 'CPU1' at 0.1, 0.1, 0.4, 0.3.
const char* const kCpuLine = "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU', 'CPU1'\n";
// Neither this text nor kCpuLine is closed: a case adds its NET lines and the ")" to the input,
// and the F2, F3 and later lines with $EndSheet to the expected output. The two blanks after each
// 100 are one of padding to four columns and one separator.
const char* const kCpuHead =
    "$Sheet\nS 100  100  400  300 \nF0 \"CPU\" 60\nF1 \"CPU1\" 60\n";

// ---------------------------------------------------------------- POWER

TEST(Power, TheExampleRecordIsWrittenLineForLine) {
  // The first two records are spelled out in full rather than built by Power(), so the helper's
  // layout is itself held against a literal. The negative position shows the rounding: the
  // expected numbers fit a product with 1000, a half added and the fraction dropped. So -0.25
  // gives -249.5 and then -249, and -0.0625 gives -62; the value height is -62 + 50 = -12.
  ExpectConversions({
      {"VCC", "POWER(0.5, 0.25, 'VCC')\n", "Pw",
       "$Comp\n"
       "L VCC #VCC?\n"
       "U 1 1 00000000\n"
       "P 500 250\n"
       "F 0 \"#VCC?\" H 500 250 60 0000\n"
       "F 1 \"VCC\" H 500 300 60 0000\n"
       "  1 500 250\n"
       "    1 0 0 -1\n"
       "$EndComp\n"},
      {"name with a space kept everywhere", "POWER(0.5, 0.25, 'V BAT')\n", "Pw",
       "$Comp\n"
       "L V BAT #V BAT?\n"
       "U 1 1 00000000\n"
       "P 500 250\n"
       "F 0 \"#V BAT?\" H 500 250 60 0000\n"
       "F 1 \"V BAT\" H 500 300 60 0000\n"
       "  1 500 250\n"
       "    1 0 0 -1\n"
       "$EndComp\n"},
      {"keyword in lower case, negative position",
       "power(-0.25, -0.0625, 'GND')\n", "Pw",
       Power("GND", "-249", "-62", "-12", "1 0 0 -1")},
      {"doubled quote in the name", "POWER(0.5, 0.25, 'it''s')\n", "Pw",
       Power("it's", "500", "250", "300", "1 0 0 -1")},
      {"name of 300 characters cut to 249, words after it still read",
       "POWER(0.5, 0.25, '" + std::string(300, 'N') + "', LEFT)\n", "Pw",
       Power(std::string(249, 'N'), "500", "250", "300", "0 -1 -1 0")},
  });
}

// Words are compared whole and with their case, and the last known one decides, so LEFT followed
// by RIGHT gives the RIGHT matrix while an unknown word after BOTTOM changes nothing. The search
// begins after the closing quote of the name, which is why a symbol named LEFT keeps the upright
// matrix 1 0 0 -1.
TEST(Power, WordsAfterTheNameChooseTheMatrix) {
  // Blank, comma, parenthesis, quote and line end all part words here, so a quoted 'BOTTOM' still
  // counts. A tab does not: in ",\tLEFT" the word keeps the tab in front and matches nothing. In
  // 'A''LEFT' the doubled quote belongs to the name, so no word follows it.
  ExpectConversions({
      {"no word", "POWER(0.5, 0.25, 'VCC')\n", "Pw", Vcc("1 0 0 -1")},
      {"RIGHT", "POWER(0.5, 0.25, 'VCC', RIGHT)\n", "Pw", Vcc("0 1 1 0")},
      {"BOTTOM", "POWER(0.5, 0.25, 'VCC', BOTTOM)\n", "Pw", Vcc("-1 0 0 1")},
      {"LEFT", "POWER(0.5, 0.25, 'VCC', LEFT)\n", "Pw", Vcc("0 -1 -1 0")},
      {"LEFT then RIGHT: the later wins",
       "POWER(0.5, 0.25, 'VCC', LEFT, RIGHT)\n", "Pw", Vcc("0 1 1 0")},
      {"RIGHT then LEFT: the later wins",
       "POWER(0.5, 0.25, 'VCC', RIGHT LEFT)\n", "Pw", Vcc("0 -1 -1 0")},
      {"lower-case bottom is ignored", "POWER(0.5, 0.25, 'VCC', bottom)\n",
       "Pw", Vcc("1 0 0 -1")},
      {"longer or shorter words are ignored",
       "POWER(0.5, 0.25, 'VCC', BOTTOMS, LEF, XRIGHT)\n", "Pw",
       Vcc("1 0 0 -1")},
      {"unknown words after a known one leave it",
       "POWER(0.5, 0.25, 'VCC', BOTTOM, UP, 7)\n", "Pw", Vcc("-1 0 0 1")},
      {"the words of the name are not examined", "POWER(0.5, 0.25, 'LEFT')\n",
       "Pw", Power("LEFT", "500", "250", "300", "1 0 0 -1")},
      {"a later quoted text is split into words",
       "POWER(0.5, 0.25, 'VCC', 'BOTTOM')\n", "Pw", Vcc("-1 0 0 1")},
      {"glued to separators", "POWER(0.5,0.25,'VCC',RIGHT)\n", "Pw",
       Vcc("0 1 1 0")},
      {"last line without line end", "POWER(0.5, 0.25, 'VCC', BOTTOM)", "Pw",
       Vcc("-1 0 0 1")},
      {"a tab is no separator", "POWER(0.5, 0.25, 'VCC',\tLEFT)\n", "Pw",
       Vcc("1 0 0 -1")},
      {"a word after a doubled quote", "POWER(0.5, 0.25, 'A''LEFT')\n", "Pw",
       Power("A'LEFT", "500", "250", "300", "1 0 0 -1")},
  });
}

// Numbers are read in order and reading stops at the first that fails, leaving it and those after
// it zero. That is why "x, 0.25" gives 0, 0 although the second number is well formed, and "0.5 ,
// 0.25" gives 500, 0. The value height is still y + 50, hence 50 when y is zero.
TEST(Power, MissingOrMalformedPartsGiveZeroAndEmptyTexts) {
  // The STALE case puts a longer comment line first, with its text lying where the arguments of
  // the bare POWER would be, so a reader running past the end of the short line would pick up old
  // numbers and words. The last case checks the same for values kept from one record to the next.
  // An unclosed name takes in the line end, which then appears inside the expected record.
  ExpectConversions({
      {"no quoted name", "POWER(0.5, 0.25)\n", "Pw",
       "$Comp\n"
       "L  #?\n"
       "U 1 1 00000000\n"
       "P 500 250\n"
       "F 0 \"#?\" H 500 250 60 0000\n"
       "F 1 \"\" H 500 300 60 0000\n"
       "  1 500 250\n"
       "    1 0 0 -1\n"
       "$EndComp\n"},
      {"no quote: the words are not examined", "POWER(0.5, 0.25, LEFT)\n", "Pw",
       Power("", "500", "250", "300", "1 0 0 -1")},
      {"no numbers", "POWER('VCC')\n", "Pw",
       Power("VCC", "0", "0", "50", "1 0 0 -1")},
      {"first number malformed", "POWER(x, 0.25, 'VCC')\n", "Pw",
       Power("VCC", "0", "0", "50", "1 0 0 -1")},
      {"second number malformed", "POWER(0.5, y, 'VCC')\n", "Pw",
       Power("VCC", "500", "0", "50", "1 0 0 -1")},
      {"a blank in front of the comma ends the numbers",
       "POWER(0.5 , 0.25, 'VCC')\n", "Pw",
       Power("VCC", "500", "0", "50", "1 0 0 -1")},
      {"only the keyword", "POWER\n", "Pw",
       Power("", "0", "0", "50", "1 0 0 -1")},
      {"only the keyword, no line end", "POWER", "Pw",
       Power("", "0", "0", "50", "1 0 0 -1")},
      {"only the keyword, no line end, after a longer line",
       "#....0.1, 0.2, 'STALE', LEFT)\nPOWER", "Pw",
       Power("", "0", "0", "50", "1 0 0 -1")},
      {"no closing quote: the name runs to the line end read with it",
       "POWER(0.5, 0.25, 'VCC BOTTOM)\n", "Pw",
       Power("VCC BOTTOM)\n", "500", "250", "300", "1 0 0 -1")},
      {"no closing quote on the last line", "POWER(0.5, 0.25, 'VCC", "Pw",
       Power("VCC", "500", "250", "300", "1 0 0 -1")},
      {"nothing is left from the record before",
       "POWER(0.5, 0.25, 'VCC', LEFT)\nPOWER()\n", "PwPw",
       Vcc("0 -1 -1 0") + Power("", "0", "0", "50", "1 0 0 -1")},
  });
}

// Positions are held to the range of a 32-bit signed integer, and so is the sum for the value
// field, which must not wrap round.
TEST(Power, PositionsSaturateAndTheValueHeightDoesNotOverflow) {
  // 3e6 times 1000 is 3000000000, above 2147483647, so it stops at that limit and adding 50 leaves
  // it there. At the lower limit the sum has room: -2147483648 + 50 = -2147483598. 2147483.5 gives
  // 2147483500 and the exact sum 2147483550. Infinity stops at the limit, and not-a-number counts
  // as 0.
  ExpectConversions({
      {"huge", "POWER(3e6, 3e6, 'P')\n", "Pw",
       Power("P", "2147483647", "2147483647", "2147483647", "1 0 0 -1")},
      {"huge negative", "POWER(-3e6, -3e6, 'P')\n", "Pw",
       Power("P", "-2147483648", "-2147483648", "-2147483598", "1 0 0 -1")},
      {"Y + 50 near the limit is exact", "POWER(0, 2147483.5, 'P')\n", "Pw",
       Power("P", "0", "2147483500", "2147483550", "1 0 0 -1")},
      {"Y saturated, Y + 50 too", "POWER(0, 2147483.75, 'P')\n", "Pw",
       Power("P", "0", "2147483647", "2147483647", "1 0 0 -1")},
      {"infinite and not-a-number", "POWER(inf, nan, 'P')\n", "Pw",
       Power("P", "2147483647", "0", "50", "1 0 0 -1")},
  });
}

// ---------------------------------------------------------------- SHEET

TEST(Sheet, TheExampleSheetIsWrittenWithItsBlankPadding) {
  // Pin CLK has a negative x, so it sits on the right edge at 100 + 400 = 500, with y at 100 + 200
  // = 300; D0 has x 0 and sits on the left edge at 100. Sheet numbers are padded to four columns
  // and pin positions to three, yet longer ones are kept whole: 12345 + 123456 = 135801. Sheet
  // texts are cut at 249 characters, pin names at 255.
  ExpectConversions({
      {"two pins",
       std::string(kCpuLine) + "NET(-0.1, 0.2, 'CLK', 'INPUT')\n"
                               "NET(0.0, 0.3, 'D0', 'output')\n"
                               ")\n",
       "Sh",
       "$Sheet\n"
       "S 100  100  400  300 \n"
       "F0 \"CPU\" 60\n"
       "F1 \"CPU1\" 60\n"
       "F2 \"CLK\" I R 500 300 60 \n"
       "F3 \"D0\" O L 100 400 60 \n"
       "$EndSheet\n"},
      {"no pins", std::string(kCpuLine) + ")\n", "Sh",
       std::string(kCpuHead) + "$EndSheet\n"},
      {"one quoted text", "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU'\n)\n", "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"CPU\" 60\nF1 \"\" 60\n"
       "$EndSheet\n"},
      {"short numbers padded to four and three columns",
       "SHEET(0, 0.001, 0.012, 0.123\nNET(0, 0.004, 'A', 'B')\n)\n", "Sh",
       "$Sheet\nS 0    1    12   123 \nF0 \"\" 60\nF1 \"\" 60\n"
       "F2 \"A\" U L 0   5   60 \n$EndSheet\n"},
      {"long and negative numbers are not cut",
       "SHEET(12.345, -0.25, 123.456, 1\nNET(-1, 1.0, 'A', 'B')\n)\n", "Sh",
       "$Sheet\nS 12345 -249 123456 1000\nF0 \"\" 60\nF1 \"\" 60\n"
       "F2 \"A\" U R 135801 751 60 \n$EndSheet\n"},
      {"spaces in the texts kept, doubled quotes read as one",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'MY CPU', 'it''s'\n"
       "NET(0.1, 0.2, 'DATA BUS', 'INPUT')\n)\n",
       "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"MY CPU\" 60\nF1 \"it's\" 60\n"
       "F2 \"DATA BUS\" I L 100 300 60 \n$EndSheet\n"},
      {"texts cut to 249 and 255 characters",
       "SHEET(0.1, 0.1, 0.4, 0.3, '" + std::string(300, 'S') + "', '" +
           std::string(300, 'T') + "'\nNET(0.1, 0.2, '" +
           std::string(300, 'P') + "', 'INPUT')\n)\n",
       "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"" + std::string(249, 'S') +
           "\" 60\nF1 \"" + std::string(249, 'T') + "\" 60\nF2 \"" +
           std::string(255, 'P') + "\" I L 100 300 60 \n$EndSheet\n"},
  });
}

// The kind is matched as a whole quoted text without regard to case. A longer, shorter or
// blank-ended text gives U, and so does a kind that is missing or stands without quotes.
TEST(Sheet, PinKindsGiveShapeLetters) {
  struct Kind {
    const char* kind;
    char shape;
  };
  // Each kind carries its own quotes because it is pasted into the NET line as it stands, which
  // lets the list hold an empty quoted text, no text and a bare word.
  const Kind kinds[] = {
      {"'INPUT'", 'I'},
      {"'input'", 'I'},
      {"'Output'", 'O'},
      {"'BIDIRECTIONAL'", 'B'},
      {"'bidirectional'", 'B'},
      {"'UNSPECIFIED'", 'U'},
      {"'INPUTS'", 'U'},
      {"'INPUT '", 'U'},
      {"'IN'", 'U'},
      {"''", 'U'},
      {"", 'U'},
      {"INPUT", 'U'},
  };
  std::vector<ConversionCase> cases;
  for (const Kind& kind : kinds) {
    std::string net = std::string("NET(0.1, 0.2, 'P', ") + kind.kind + ")\n";
    // The expected text starts from a std::string so that adding the char appends the shape
    // letter; added to a plain character pointer it would move the pointer instead. The pin is at
    // 0.1, 0.2, so each case has it on the left edge at 100, 300.
    cases.push_back({kind.kind, std::string(kCpuLine) + net + ")\n", "Sh",
                     std::string(kCpuHead) + "F2 \"P\" " + kind.shape +
                         " L 100 300 60 \n$EndSheet\n"});
  }
  ExpectConversions(cases);
}

// The sign is taken after the rounding to whole units, not from the text. -0.001 gives -1 + 0.5 =
// -0.5, which drops to 0 and stays left, while -0.002 gives -1.5, drops to -1 and goes right.
TEST(Sheet, OnlyTheSignOfThePinOffsetXCounts) {
  struct Offset {
    const char* x;
    const char* side;  // side letter and horizontal position
  };
  // The size of the offset plays no part: -1000 still lands on the right edge at 100 + 400 = 500,
  // and 0.9, which is wider than the sheet, stays on the left edge at 100.
  const Offset offsets[] = {
      {"0", "L 100"},       {"0.0", "L 100"},    {"-0.0", "L 100"},
      {"-0.0004", "L 100"}, {"-0.001", "L 100"}, {"-0.002", "R 500"},
      {"-0.1", "R 500"},    {"-1000", "R 500"},  {"0.9", "L 100"},
      {"5", "L 100"},
  };
  std::vector<ConversionCase> cases;
  for (const Offset& offset : offsets) {
    std::string net = std::string("NET(") + offset.x + ", 0.2, 'P', 'INPUT')\n";
    // The offset's text doubles as the name of the case, so a failure can be told apart by its
    // input. The height is 100 + 200 = 300 throughout.
    cases.push_back({offset.x, std::string(kCpuLine) + net + ")\n", "Sh",
                     std::string(kCpuHead) + "F2 \"P\" I " + offset.side +
                         " 300 60 \n$EndSheet\n"});
  }
  ExpectConversions(cases);
}

// Inside a block, blanks and tabs are trimmed from both ends of a line before it is judged. A line
// beginning with ")" ends the block whatever follows it, and lines that do not begin with NET are
// passed over, even END() and WIRE.
TEST(Sheet, BlockLinesAreTrimmedAndOnlyNetLinesArePins) {
  // In the first case the JUNCTION after the closing line is converted again, which shows that
  // END() inside the block did not stop the run. NETWORK counts as NET, but its arguments are read
  // from character 4, "ORK(0.1", which is no number, so both offsets are 0 and the pin lands on
  // the corner 100, 100. Its quoted texts are still found.
  ExpectConversions({
      {"blank-padded pin and closing lines, records inside passed over",
       std::string(kCpuLine) +
           "   NET(0.1, 0.2, 'A', 'INPUT')   \t\n"
           "\tnet(-0.1, 0.1, 'B', 'OUTPUT')\n"
           "    \n"
           "  # not a comment for GetLine, ignored as no NET line\n"
           "# a comment\n"
           "\n"
           "WIRE(0.1, 0.2, 0.3, 0.2)\n"
           "END()\n"
           "REF(0, 0, 'NET')\n"
           "  )  \n"
           "JUNCTION(0.1, 0.2)\n",
       "ShJ",
       std::string(kCpuHead) +
           "F2 \"A\" I L 100 300 60 \nF3 \"B\" O R 500 200 60 \n"
           "$EndSheet\nConnection ~ 100 200\n"},
      {"a line beginning with ) closes the block",
       std::string(kCpuLine) + ")garbage NET\nNET(0, 0, 'X')\n", "Sh",
       std::string(kCpuHead) + "$EndSheet\n"},
      {"any word beginning with NET is a pin, its arguments at character 4",
       std::string(kCpuLine) + "NETWORK(0.1, 0.2, 'A', 'INPUT')\n" +
           "NET(0.2,\t0.2,'B','INPUT')\n" + ")\n",
       "Sh",
       std::string(kCpuHead) +
           "F2 \"A\" I L 100 100 60 \nF3 \"B\" I L 100 300 60 \n"
           "$EndSheet\n"},
      {"NE is not a pin", std::string(kCpuLine) + "NE(0.1, 0.2, 'A')\n)\n",
       "Sh", std::string(kCpuHead) + "$EndSheet\n"},
      {"field numbers go on past 9",
       std::string(kCpuLine) + "NET(0, 0, 'a')\nNET(0, 0, 'b')\n" +
           "NET(0, 0, 'c')\nNET(0, 0, 'd')\nNET(0, 0, 'e')\n" +
           "NET(0, 0, 'f')\nNET(0, 0, 'g')\nNET(0, 0, 'h')\n" +
           "NET(0, 0, 'i')\n)\n",
       "Sh",
       std::string(kCpuHead) +
           "F2 \"a\" U L 100 100 60 \nF3 \"b\" U L 100 100 60 \n"
           "F4 \"c\" U L 100 100 60 \nF5 \"d\" U L 100 100 60 \n"
           "F6 \"e\" U L 100 100 60 \nF7 \"f\" U L 100 100 60 \n"
           "F8 \"g\" U L 100 100 60 \nF9 \"h\" U L 100 100 60 \n"
           "F10 \"i\" U L 100 100 60 \n$EndSheet\n"},
      {"field numbers start again at 2 in the next sheet",
       std::string(kCpuLine) + "NET(0, 0, 'a')\n)\n" + kCpuLine +
           "NET(0, 0, 'b')\n)\n",
       "ShSh",
       std::string(kCpuHead) + "F2 \"a\" U L 100 100 60 \n$EndSheet\n" +
           kCpuHead + "F2 \"b\" U L 100 100 60 \n$EndSheet\n"},
  });
}

// A block without a closing line runs to the end of the input and takes the records after it with
// it, yet $EndSheet is still written, so the output stays well formed.
TEST(Sheet, MissingPartsOfABlock) {
  // A pin with nothing readable in it is not dropped: zero offsets put it on the left edge at the
  // sheet's own corner 100, 100, with an empty name and the letter U.
  const std::string emptyPin = "F2 \"\" U L 100 100 60 \n";
  // Numbers read before a malformed one still count: "-0.1, y" puts the pin on the right edge at
  // 500 with height 100 + 0. In "0.1, x, 0.4, 0.3" the width is lost too, so the right edge is 100
  // + 0 = 100. An unclosed text in a NET line ends at the trimmed end, whereas one in the SHEET
  // line, which is not trimmed, keeps its line end.
  ExpectConversions({
      {"no closing line: every following NET line is a pin",
       std::string(kCpuLine) + "NET(0.1, 0.2, 'A', 'INPUT')\n" +
           "WIRE(0.1, 0.2, 0.3, 0.2)\n" + "NET(-0.1, 0.0, 'B')\n",
       "Sh",
       std::string(kCpuHead) +
           "F2 \"A\" I L 100 300 60 \nF3 \"B\" U R 500 100 60 \n"
           "$EndSheet\n"},
      {"the first line is the last", "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU')", "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"CPU\" 60\nF1 \"\" 60\n"
       "$EndSheet\n"},
      {"NET alone", std::string(kCpuLine) + "NET\n)\n", "Sh",
       std::string(kCpuHead) + emptyPin + "$EndSheet\n"},
      {"NET and blanks", std::string(kCpuLine) + "NET   \t \n)\n", "Sh",
       std::string(kCpuHead) + emptyPin + "$EndSheet\n"},
      {"blanks, net and blanks", std::string(kCpuLine) + "  net \n)\n", "Sh",
       std::string(kCpuHead) + emptyPin + "$EndSheet\n"},
      {"NET alone on the last line", std::string(kCpuLine) + "NET", "Sh",
       std::string(kCpuHead) + emptyPin + "$EndSheet\n"},
      {"NET with its separator only", std::string(kCpuLine) + "NET(\n)\n", "Sh",
       std::string(kCpuHead) + emptyPin + "$EndSheet\n"},
      {"NET without numbers", std::string(kCpuLine) + "NET('A', 'INPUT')\n)\n",
       "Sh", std::string(kCpuHead) + "F2 \"A\" I L 100 100 60 \n$EndSheet\n"},
      {"NET with a malformed second number",
       std::string(kCpuLine) + "NET(-0.1, y, 'A')\n)\n", "Sh",
       std::string(kCpuHead) + "F2 \"A\" U R 500 100 60 \n$EndSheet\n"},
      {"NET with numbers only", std::string(kCpuLine) + "NET(0.1, 0.2)\n)\n",
       "Sh", std::string(kCpuHead) + "F2 \"\" U L 100 300 60 \n$EndSheet\n"},
      {"pin name without its closing quote ends at the trimmed end",
       std::string(kCpuLine) + "NET(0.1, 0.2, 'CLK   \n)\n", "Sh",
       std::string(kCpuHead) + "F2 \"CLK\" U L 100 300 60 \n$EndSheet\n"},
      {"pin kind without its closing quote",
       std::string(kCpuLine) + "NET(0.1, 0.2, 'CLK', 'INPUT\n)\n", "Sh",
       std::string(kCpuHead) + "F2 \"CLK\" I L 100 300 60 \n$EndSheet\n"},
      {"no numbers on the first line", "SHEET('A', 'B'\nNET(0, 0.1)\n)\n", "Sh",
       "$Sheet\nS 0    0    0    0   \nF0 \"A\" 60\nF1 \"B\" 60\n"
       "F2 \"\" U L 0   100 60 \n$EndSheet\n"},
      {"a malformed number ends the first line's numbers",
       "SHEET(0.1, x, 0.4, 0.3, 'A'\nNET(-1, 0.1)\n)\n", "Sh",
       "$Sheet\nS 100  0    0    0   \nF0 \"A\" 60\nF1 \"\" 60\n"
       "F2 \"\" U R 100 100 60 \n$EndSheet\n"},
      {"only the keyword", "SHEET\n)\n", "Sh",
       "$Sheet\nS 0    0    0    0   \nF0 \"\" 60\nF1 \"\" 60\n$EndSheet\n"},
      {"sheet name without its closing quote keeps the line end",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU\n)\n", "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"CPU\n\" 60\nF1 \"\" 60\n"
       "$EndSheet\n"},
      {"second text without its closing quote keeps the line end",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU', 'CPU1\n)\n", "Sh",
       "$Sheet\nS 100  100  400  300 \nF0 \"CPU\" 60\nF1 \"CPU1\n\" 60\n"
       "$EndSheet\n"},
  });
}

// Both the converted numbers and the sums made from them are held to the 32-bit range, so a sum of
// two values already at the limit must not wrap.
TEST(Sheet, PinPositionsSaturate) {
  // The height 2147483000 + 647 meets the limit exactly, + 648 is one above it and is held there,
  // and 3e6 is held once before the sum and once after. With a negative width, -0.4 becomes -399
  // and the right edge is 100 - 399 = -299, left of the sheet's origin; the height is 100 - 199 =
  // -99.
  ExpectConversions({
      {"SX + SW and SY + y above the range",
       "SHEET(3e6, 2147483, 3e6, 1\nNET(-1, 0.647)\nNET(-1, 0.648)\n"
       "NET(-1, 3e6)\n)\n",
       "Sh",
       "$Sheet\nS 2147483647 2147483000 2147483647 1000\nF0 \"\" 60\n"
       "F1 \"\" 60\nF2 \"\" U R 2147483647 2147483647 60 \n"
       "F3 \"\" U R 2147483647 2147483647 60 \n"
       "F4 \"\" U R 2147483647 2147483647 60 \n$EndSheet\n"},
      {"a sum just inside the range is exact",
       "SHEET(2147483, 0, 0.6, 0\nNET(-1, 0)\n)\n", "Sh",
       "$Sheet\nS 2147483000 0    600  0   \nF0 \"\" 60\nF1 \"\" 60\n"
       "F2 \"\" U R 2147483600 0   60 \n$EndSheet\n"},
      {"SX + SW and SY + y below the range",
       "SHEET(-3e6, -3e6, -3e6, 1\nNET(-1, -1)\nNET(0, -3e6)\n)\n", "Sh",
       "$Sheet\nS -2147483648 -2147483648 -2147483648 1000\nF0 \"\" 60\n"
       "F1 \"\" 60\nF2 \"\" U R -2147483648 -2147483648 60 \n"
       "F3 \"\" U L -2147483648 -2147483648 60 \n$EndSheet\n"},
      {"a negative width moves the right edge left",
       "SHEET(0.1, 0.1, -0.4, 0.3\nNET(-1, -0.2)\n)\n", "Sh",
       "$Sheet\nS 100  100  -399 300 \nF0 \"\" 60\nF1 \"\" 60\n"
       "F2 \"\" U R -299 -99 60 \n$EndSheet\n"},
  });
}

// -------------------------------------------------------------- MODPORT

// The port 'DATA BUS' at 0.5, 0.25 with the given words after its name.
struct Port {
  // Pasted unchanged between the name and the closing parenthesis, so separators and tabs in it
  // are part of the test.
  const char* words;  // length, shape and direction
  // The whole first line of the label without its line end, which ExpectPortLabels adds together
  // with the name line.
  const char* label;
};

// Runs each port as a case of its own at 500, 250. A port prints no progress letter, so the
// expected letters are empty, and the blank in the name comes out as an underscore.
void ExpectPortLabels(const std::vector<Port>& ports) {
  std::vector<ConversionCase> cases;
  for (const Port& port : ports) {
    cases.push_back(
        {port.words,
         std::string("MODPORT(0.5, 0.25, 'DATA BUS', ") + port.words + ")\n",
         "", std::string(port.label) + "\nDATA_BUS\n"});
  }
  ExpectConversions(cases);
}

// The anchor's x is 500, or 500 plus the length where the shape asks for it: RIGHT with INPUT,
// BOTH and PLAIN give 500 + 300 = 800. LEFT keeps 500 and is the one shape with orientation 2. A
// length of -0.3 becomes -299, which gives 201. In lower case the words are unknown, so "right,
// output" stays at 500 as Input.
TEST(ModPort, SevenShapesAndDirections) {
  const std::vector<Port> ports = {
      {"0.3, RIGHT, INPUT", "T G 800 250 0 60 Input"},
      {"0.3, RIGHT, OUTPUT", "T G 500 250 0 60 Output"},
      {"0.3, LEFT, BIDIRECTIONAL", "T G 500 250 2 60 BiDI"},
      {"0.3, BOTH, UNSPECIFIED", "T G 800 250 0 60 UnSpc"},
      {"0.3, right, output", "T G 500 250 0 60 Input"},
      {"0.3, PLAIN, OUTPUT", "T G 800 250 0 60 Output"},
      {"-0.3, BOTH, INPUT", "T G 201 250 0 60 Input"},
  };
  ExpectPortLabels(ports);
}

// An unknown direction is written as Input, and RIGHT then moves the anchor as it does for INPUT,
// so "RIGHT, SIDEWAYS" gives 800 while "RIGHT, OUTPUT" stays at 500.
TEST(ModPort, ShapeAndDirectionTables) {
  // The words count by place, unlike those of POWER: a LEFT after the direction is ignored. A tab
  // in front of the length is skipped, but in front of BOTH it makes the word unknown, so the
  // anchor does not move. 0.0625 gives 62.5 + 0.5 = 63 and the anchor 563.
  const std::vector<Port> ports = {
      {"0.3, RIGHT, BIDIRECTIONAL", "T G 500 250 0 60 BiDI"},
      {"0.3, RIGHT, UNSPECIFIED", "T G 500 250 0 60 UnSpc"},
      {"0.3, RIGHT, SIDEWAYS", "T G 800 250 0 60 Input"},
      {"0.3, RIGHT, Output", "T G 800 250 0 60 Input"},
      {"0.3, BOTH, OUTPUT", "T G 800 250 0 60 Output"},
      {"0.3, PLAIN, BIDIRECTIONAL", "T G 800 250 0 60 BiDI"},
      {"0.3, LEFT, INPUT", "T G 500 250 2 60 Input"},
      {"0.3, LEFT, OUTPUT", "T G 500 250 2 60 Output"},
      {"0.3, left, INPUT", "T G 500 250 0 60 Input"},
      {"0.3, ROUND, OUTPUT", "T G 500 250 0 60 Output"},
      {"0.3, BOTHS, OUTPUT", "T G 500 250 0 60 Output"},
      {"0.3 BOTH OUTPUT", "T G 800 250 0 60 Output"},
      {"0.3, BOTH, OUTPUT, LEFT", "T G 800 250 0 60 Output"},
      {"0.3, BOTH, 'OUTPUT'", "T G 800 250 0 60 Output"},
      {"0.3,\tBOTH, OUTPUT", "T G 500 250 0 60 Output"},
      {"\t0.3, BOTH, OUTPUT", "T G 800 250 0 60 Output"},
      {"0.0625, BOTH, OUTPUT", "T G 563 250 0 60 Output"},
      {"0, RIGHT, INPUT", "T G 500 250 0 60 Input"},
  };
  ExpectPortLabels(ports);
}

// Missing words act like unknown ones: no move without a shape, and Input without a direction. The
// length, shape and direction are looked for only after a quoted name, so without one they are
// missing as well, even if the line holds them.
TEST(ModPort, MissingOrMalformedParts) {
  // A length that is no number counts as 0 but keeps its place, so in "X, BOTH, OUTPUT" the
  // direction is still OUTPUT and the anchor 500 + 0. An unclosed name swallows the rest of the
  // line, underscores included, and its own line end comes before the one that closes the label,
  // which leaves an empty line.
  ExpectConversions({
      {"no words after the name", "MODPORT(0.5, 0.25, 'A')\n", "",
       "T G 500 250 0 60 Input\nA\n"},
      {"length only", "MODPORT(0.5, 0.25, 'A', 0.3)\n", "",
       "T G 500 250 0 60 Input\nA\n"},
      {"no direction word", "MODPORT(0.5, 0.25, 'A', 0.3, BOTH)\n", "",
       "T G 800 250 0 60 Input\nA\n"},
      {"RIGHT without direction moves", "MODPORT(0.5, 0.25, 'A', 0.3, RIGHT)",
       "", "T G 800 250 0 60 Input\nA\n"},
      {"length not a number", "MODPORT(0.5, 0.25, 'A', X, BOTH, OUTPUT)\n", "",
       "T G 500 250 0 60 Output\nA\n"},
      {"length a sign only", "MODPORT(0.5, 0.25, 'A', -, PLAIN, OUTPUT)\n", "",
       "T G 500 250 0 60 Output\nA\n"},
      {"no numbers", "MODPORT('A', 0.3, BOTH, INPUT)\n", "",
       "T G 300 0 0 60 Input\nA\n"},
      {"second number malformed", "MODPORT(0.5, y, 'A', 0.3, BOTH, INPUT)\n",
       "", "T G 800 0 0 60 Input\nA\n"},
      {"no quoted name: empty name, words missing",
       "MODPORT(0.5, 0.25, 0.3, BOTH, OUTPUT)\n", "",
       "T G 500 250 0 60 Input\n\n"},
      {"no closing quote: the name runs to the line end read with it",
       "MODPORT(0.5, 0.25, 'A B, 0.3, LEFT, OUTPUT)\n", "",
       "T G 500 250 0 60 Input\nA_B,_0.3,_LEFT,_OUTPUT)\n\n"},
      {"no closing quote on the last line",
       "MODPORT(0.5, 0.25, 'A B, 0.3, LEFT, OUTPUT)", "",
       "T G 500 250 0 60 Input\nA_B,_0.3,_LEFT,_OUTPUT)\n"},
      {"only the keyword", "MODPORT\n", "", "T G 0 0 0 60 Input\n\n"},
      {"only the keyword, no line end", "MODPORT", "",
       "T G 0 0 0 60 Input\n\n"},
      {"only the keyword, no line end, after a longer line",
       "#......0.1, 0.2, 'STALE', 0.3, LEFT, OUTPUT)\nMODPORT", "",
       "T G 0 0 0 60 Input\n\n"},
      {"nothing is left from the record before",
       "MODPORT(0.5, 0.25, 'A', 0.3, LEFT, OUTPUT)\nMODPORT()\n", "",
       "T G 500 250 2 60 Output\nA\nT G 0 0 0 60 Input\n\n"},
  });
}

// Each space becomes one underscore, at the ends and in runs too, so ' A  B ' gives _A__B_. Other
// characters, such as a tab, pass unchanged.
TEST(ModPort, NamesGetUnderscoresForSpacesOnly) {
  ExpectConversions({
      {"spaces", "MODPORT(0.5, 0.25, ' A  B ', 0, LEFT, INPUT)\n", "",
       "T G 500 250 2 60 Input\n_A__B_\n"},
      {"a tab stays", "MODPORT(0.5, 0.25, 'A\tB', 0, LEFT, INPUT)\n", "",
       "T G 500 250 2 60 Input\nA\tB\n"},
      {"doubled quote", "MODPORT(0.5, 0.25, 'it''s', 0.3, BOTH, OUTPUT)\n", "",
       "T G 800 250 0 60 Output\nit's\n"},
      {"cut to 249 characters",
       "MODPORT(0.5, 0.25, '" + std::string(300, 'M') +
           "', 0.3, BOTH, OUTPUT)\n",
       "", "T G 800 250 0 60 Output\n" + std::string(249, 'M') + "\n"},
      {"keyword in lower case", "modport(0.5, 0.25, 'A', 0.3, BOTH, OUTPUT)\n",
       "", "T G 800 250 0 60 Output\nA\n"},
  });
}

// The sum of x and length is held to the 32-bit range just as each number is, and it is made only
// for shapes that move the anchor, so a huge length with LEFT has no effect.
TEST(ModPort, TheAnchorSaturates) {
  // 2147483000 + 600 = 2147483600 still fits; with 700 the sum would be 2147483700 and stops at
  // 2147483647. On the other side -0.7 becomes -699, and -2147483000 - 699 is below -2147483648,
  // where it stops.
  ExpectConversions({
      {"X + L just inside", "MODPORT(2147483, 0, 'A', 0.6, BOTH, INPUT)\n", "",
       "T G 2147483600 0 0 60 Input\nA\n"},
      {"X + L above", "MODPORT(2147483, 0, 'A', 0.7, BOTH, INPUT)\n", "",
       "T G 2147483647 0 0 60 Input\nA\n"},
      {"both huge", "MODPORT(3e6, 3e6, 'A', 3e6, PLAIN, INPUT)\n", "",
       "T G 2147483647 2147483647 0 60 Input\nA\n"},
      {"X + L below", "MODPORT(-2147483, 0, 'A', -0.7, BOTH, INPUT)\n", "",
       "T G -2147483648 0 0 60 Input\nA\n"},
      {"both huge negative", "MODPORT(-3e6, -3e6, 'A', -3e6, BOTH, INPUT)\n",
       "", "T G -2147483648 -2147483648 0 60 Input\nA\n"},
      {"huge length unused by LEFT",
       "MODPORT(0.5, 0.25, 'A', 3e6, LEFT, INPUT)\n", "",
       "T G 500 250 2 60 Input\nA\n"},
  });
}

// --------------------------------------------------------------- together

TEST(PowerSheetModPort, RecordsKeepTheirOrderAndProgressLetters) {
  // The letters read Pw, Sh, W, Pw with nothing for the port in between. Outside a sheet END()
  // stops the conversion, so the POWER after it gives neither a letter nor a record.
  ExpectConversions({
      {"mixed",
       "POWER(0.5, 0.25, 'VCC')\n"
       "MODPORT(0.5, 0.25, 'DATA BUS', 0.3, RIGHT, INPUT)\n" +
           std::string(kCpuLine) +
           "NET(-0.1, 0.2, 'CLK', 'INPUT')\n"
           ")\n"
           "WIRE(0.1, 0.2, 0.3, 0.2)\n"
           "POWER(0.5, 0.25, 'VCC', BOTTOM)\n"
           "END()\n"
           "POWER(0.5, 0.25, 'VCC')\n",
       "PwShWPw",
       Vcc("1 0 0 -1") + "T G 800 250 0 60 Input\nDATA_BUS\n" + kCpuHead +
           "F2 \"CLK\" I R 500 300 60 \n$EndSheet\n" +
           "Wire Wire L\n    100 200 300 200\n" + Vcc("-1 0 0 1")},
  });
}

}  // namespace
