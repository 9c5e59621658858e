// Record dispatcher and drawing records, odd input included,
// through the built program: one table of source files, each with the
// progress letters it must print and the destination records it must
// write after the header, byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The destination records, written out so the table reads literally.
std::string Wire(const std::string& numbers) {
  // The numbers are the source coordinates in thousandths, on a second line indented by four
  // blanks. The expected values fit adding 0.5 and then cutting toward zero: 0.0625 gives 63,
  // while -0.25 gives -249 and not -250.
  return "Wire Wire L\n    " + numbers + "\n";
}
// Expected record for a DLINE. DLINE, WIRE and BUS all print the progress letter W, so the first
// line of the record is what shows that the right kind was written.
std::string DLine(const std::string& numbers) {
  return "Wire Notes L\n    " + numbers + "\n";
}
// Expected record for a BUS. The character after the keyword is skipped unread, so BUSES(0.1, ...)
// loses its E, reading then stops at the S, and the four numbers stay 0.
std::string Bus(const std::string& numbers) {
  return "Wire Bus B\n    " + numbers + "\n";
}
// Expected record for a TEXT. `numbers` holds x, y, a direction and a height. The direction is 0
// for a zero flag and 3 for any other, negative or huge ones included. The height is 60 times the
// size, with a size of 0 or a missing one counted as 1: sizes 0, 2 and -2 give 60, 120 and -120.
std::string Notes(const std::string& numbers, const std::string& text) {
  // The line end added here is the record's own. A text without its closing quote brings the
  // source line end along, so such a record ends in two line ends, or in CR LF and one more.
  return "Text Notes " + numbers + "\n" + text + "\n";
}
// Expected record for a LABEL, with the same number rules as a free text. LABEL(-0.25, 0.1, 3, 0,
// 'CLK') becomes -249 100 0 180.
std::string Label(const std::string& numbers, const std::string& text) {
  return "Text Label " + numbers + "\n" + text + "\n";
}
// Expected record for an ENTRY whose second word starts with a capital B. The last two numbers are
// the scaled point. The first two are x - 100 and either y - 100, when the first word starts with
// a backslash, or y + 100 otherwise. So 0.5, 0.5 gives 400 400 500 500 with a backslash and 400
// 600 500 500 with a slash. Both steps saturate at the int limits instead of wrapping.
std::string EntryBus(const std::string& numbers) {
  // The number line starts with a tab here, unlike the four blanks of the wire records, and the
  // comparison is byte for byte.
  return "Entry Bus B\n\t" + numbers + "\n";
}
// Expected record for the remaining ENTRY lines: a W, a lower-case bus, or no second word at all.
// With both words missing the y + 100 branch applies as well, so ENTRY(1, 1) gives 900 1100 1000
// 1000.
std::string EntryWire(const std::string& numbers) {
  return "Entry Wire L\n\t" + numbers + "\n";
}

// Besides being a case of its own, this line follows many odd inputs as a probe: its W and its
// record show that reading went on at the right line, or, after END(), that it did not. It is a
// plain char pointer, so joining it to a literal needs one side turned into a std::string first.
const char* const kWireLine = "WIRE(0.1, 0.2, 0.3, 0.2)\n";
// This and the other std::string constants are built at program start in the order they are
// defined, so they have to stay above kCases, which copies them.
const std::string kWire = Wire("100 200 300 200");

// A library in which LS04 is 4 by 2, so the part at 0.2, 0.3 moves to
// 400 400.
const char* const kLibrary = "'LS04'\n{X Size =} 4 {Y Size =} 2\n";
// The block is left open on purpose: a case adds the line with the closing parenthesis, sometimes
// after other lines. Those inner lines, even END() or a WIRE, belong to the block and must yield
// neither a letter nor a record.
const char* const kLs04Part = "PART(0.2, 0.3, '1', 'LS04'\n";
// The part's point scales to 200 300, and the 4 by 2 size shifts it by 200 and 100 to 400 400. The
// two F lines then lie 100 to either side of it in y, at 500 and 300. The record holds just for
// cases that also pass kLibrary, since the shift comes from the size given there.
const char* const kLs04Record =
    "$Comp\nL LS04 #LS04\nU 1 1 00000001\nP 400 400\n"
    "F 0 \"#LS04\" H 400 500 60 0000\nF 1 \"LS04\" H 400 300 60 0000\n"
    "    1 400 400\n    1 0 0 -1\n$EndComp\n";
// Written for SHEET(0.1, 0.2, 0.3, 0.4, 'S', 's.sch'): all four numbers are simply scaled. The
// double blanks and the blank before the line end are part of the expected bytes.
const char* const kSheetRecord =
    "$Sheet\nS 100  200  300  400 \nF0 \"S\" 60\nF1 \"s.sch\" 60\n$EndSheet\n";
// Written for POWER(0.1, 0.2, 'VCC'). The point is scaled without any shift, F 0 sits on it and F
// 1 lies 50 further in y. The line after F 1 is indented by two blanks, against four in the part
// record.
const char* const kPowerRecord =
    "$Comp\nL VCC #VCC?\nU 1 1 00000000\nP 100 200\n"
    "F 0 \"#VCC?\" H 100 200 60 0000\nF 1 \"VCC\" H 100 250 60 0000\n"
    "  1 100 200\n    1 0 0 -1\n$EndComp\n";

// A 1023-character first piece of a long line: a text record padded with
// blanks, so the rest of the physical line arrives as a line of its own.
std::string FirstPiece(const std::string& record) {
  // `record` must not exceed 1023 characters: the subtraction is unsigned and would wrap to a huge
  // count, making the string constructor throw. For the 23-character TEXT(0, 0, 1, 0, 'abc') it
  // adds 1000 blanks, so whatever the case appends starts the next piece.
  return record + std::string(1023 - record.size(), ' ');
}

// Longer than the 249 characters kept of a quoted text, so 51 of them have to be dropped.
const std::string kLong300(300, 'x');
// One backslash and 500 letters. The first character alone picks the y - 100 branch; the rest
// shows that a long word neither changes the choice nor disturbs the word after it.
const std::string kWord500a = "\\" + std::string(500, 'a');
// The capital B in front makes the entry a bus. With both words the ENTRY line is 1021 characters
// including its line end, just inside the 1023-character piece; words a few characters longer
// would split the line and test something else.
const std::string kWord500b = "B" + std::string(500, 'b');

// A row gives the case name, the source, the progress letters and the records; rows with a PART
// add the library as a fifth value. Many sources put a complete record before a short one, so that
// a value left over from the first would show in the second: WIRE(5) after WIRE(1, 2, 3, 4) must
// give 5000 0 0 0. Limits come in pairs around the edge: size 35791394 times 60 is 2147483640 and
// still fits, while 35791395 would give 2147483700 and becomes 2147483647.
const ConversionCase kCases[] = {
    // ------------------------------------------------ free texts, labels
    {"TextWorked", "TEXT(0.5, 0.25, 0, 1, 'Hello world')\n", "T",
     Notes("500 250 3 60", "Hello world")},
    {"TextSizeTwoFlagZero", "TEXT(0.5, 0.25, 2, 0, 'Hello world')\n", "T",
     Notes("500 250 0 120", "Hello world")},
    {"TextNegativeSizeAndFlag", "TEXT(0.5, 0.25, -2, -1, 'A')\n", "T",
     Notes("500 250 3 -120", "A")},
    {"LabelWorked", "LABEL(0.5, 0.25, 0, 1, 'Hello world')\n", "L",
     Label("500 250 3 60", "Hello world")},
    {"LabelSizeThree", "LABEL(-0.25, 0.1, 3, 0, 'CLK')\n", "L",
     Label("-249 100 0 180", "CLK")},
    {"TextWithoutQuotedText", "TEXT(0.5, 0.25, 1, 0)\n", "T",
     Notes("500 250 0 60", "")},
    {"LabelWithoutQuotedText", "LABEL(0.5, 0.25, 1, 1)\n", "L",
     Label("500 250 3 60", "")},
    {"TextSpacesKeptAndDoubledQuote", "TEXT(0, 0, 1, 0, 'a  b''c d')\n", "T",
     Notes("0 0 0 60", "a  b'c d")},
    {"TextCutAt249Characters", "TEXT(0, 0, 1, 0, '" + kLong300 + "')\n", "T",
     Notes("0 0 0 60", std::string(249, 'x'))},
    {"TextWithoutClosingQuoteIncludesTheLineEnd",
     "TEXT(0.5, 0.25, 0, 1, 'Hello)\n" + std::string(kWireLine), "TW",
     Notes("500 250 3 60", "Hello)\n") + kWire},
    {"LabelWithoutClosingQuoteIncludesTheLineEnd", "LABEL(1, 2, 1, 0, 'x\n",
     "L", Label("1000 2000 0 60", "x\n")},

    // ------------------------------------ no-connect marks and junctions
    {"NoConn", "NOCONN(0.1, 0.2)\n", "N", "NoConn ~ 100 200\n"},
    {"Junction", "JUNCTION(0.1, 0.2)\n", "J", "Connection ~ 100 200\n"},
    {"NoConnRounding", "NOCONN(-0.0016, 0.0625)\n", "N", "NoConn ~ -1 63\n"},

    // ------------------------------------------------------- bus entries
    {"EntryBackslashB", "ENTRY(0.5, 0.5, \\ B)\n", "Y",
     EntryBus("400 400 500 500")},
    {"EntrySlashW", "ENTRY(0.5, 0.5, / W)\n", "Y",
     EntryWire("400 600 500 500")},
    {"EntryLowerCaseBusIsAWire", "ENTRY(0.5, 0.5, \\ bus)\n", "Y",
     EntryWire("400 400 500 500")},
    {"EntrySlashB", "ENTRY(0.5, 0.5, / B)\n", "Y", EntryBus("400 600 500 500")},
    {"EntryLongWordsUseTheirFirstCharacters",
     "ENTRY(0.5, 0.5, " + kWord500a + " " + kWord500b + ")\n", "Y",
     EntryBus("400 400 500 500")},
    {"EntryWordsAfterTabsAndNoBlankAfterComma", "ENTRY(0.5, 0.5,\\\tBUS)\n",
     "Y", EntryBus("400 400 500 500")},
    {"EntryOneWordOnly", "ENTRY(0.5, 0.5, \\B)\n", "Y",
     EntryWire("400 400 500 500")},

    // ---------------------------------------- wires, drawn lines, buses
    {"Wire", kWireLine, "W", kWire},
    {"DLine", "DLINE(0.1, 0.2, 0.3, 0.2)\n", "W", DLine("100 200 300 200")},
    {"Bus", "BUS(0.1, 0.2, 0.3, 0.2)\n", "W", Bus("100 200 300 200")},
    {"WireWhiteSpaceAfterCommasAndInFront", "WIRE( 0.1,\t0.2,   0.3,0.2)\n",
     "W", kWire},
    {"WireBlankBeforeCommaStopsReading", "WIRE(0.1 , 0.2, 0.3, 0.2)\n", "W",
     Wire("100 0 0 0")},
    {"WireSeparatorIsSkippedUnread", "WIRE 0.1, 0.2, 0.3, 0.2\n", "W", kWire},
    {"WireSeparatorDigitIsSkippedToo", "WIRE50.1, 0.2, 0.3, 0.2)\n", "W",
     kWire},

    // ------------------------------------------------- keyword matching
    {"BusesIsABus", "BUSES(0.1, 0.2, 0.3, 0.2)\n", "W", Bus("0 0 0 0")},
    {"WiresIsAWireWithArgumentsAtCharacterFive", "WIRES 0.1, 0.2, 0.3, 0.2\n",
     "W", kWire},
    {"LongerWordsMatchTheirKeyword",
     "TEXTS(0, 0, 1, 0, 'a')\nNOCONNECT(1, 2)\nJUNCTIONS(1, 2)\n"
     "ENTRYWAY(1, 2)\nDLINES(1, 2)\n",
     "TNJYW",
     Notes("0 0 0 60", "a") + "NoConn ~ 0 0\n" + "Connection ~ 0 0\n" +
         EntryWire("-100 100 0 0") + DLine("0 0 0 0")},
    {"LowerCaseKeywords",
     "wire(0.1, 0.2, 0.3, 0.2)\nText(0.5, 0.25, 0, 1, 'a')\nnoconn(0.1, "
     "0.2)\nLaBeL(0, 0, 1, 0, 'b')\njunction(0.1, 0.2)\neNtRy(0.5, 0.5, \\ "
     "B)\ndline(0.1, 0.2, 0.3, 0.2)\nbus(0.1, 0.2, 0.3, 0.2)\n",
     "WTNLJYWW",
     kWire + Notes("500 250 3 60", "a") + "NoConn ~ 100 200\n" +
         Label("0 0 0 60", "b") + "Connection ~ 100 200\n" +
         EntryBus("400 400 500 500") + DLine("100 200 300 200") +
         Bus("100 200 300 200")},
    {"LeadingBlanksAreNotRecognised",
     "  WIRE(0.1, 0.2, 0.3, 0.2)\n\tTEXT(0, 0, 1, 0, 'a')\n   \n"
     " END()\n" +
         std::string(kWireLine),
     "W", kWire},
    {"UnknownLinesAndCommentsAreSkipped",
     "# WIRE(1, 2, 3, 4)\nFOO(1, 2)\nWIR(1, 2, 3, 4)\n\n" +
         std::string(kWireLine),
     "W", kWire},
    {"EndAndEndBlankParenthesesDoNotEnd",
     "END\nEND ()\nEND(\nEND)\n" + std::string(kWireLine), "W", kWire},
    {"EndEndsThePass",
     std::string(kWireLine) + "END()\n" + kWireLine +
         "TEXT(0, 0, 1, 0, 'after')\nNOCONN(1, 2)\n",
     "W", kWire},
    {"LowerCaseEndAndTrailingCharactersEnd",
     std::string(kWireLine) + "end()trailing\n" + kWireLine, "W", kWire},
    {"EndOfFileWithoutEnd", std::string(kWireLine) + kWireLine, "WW",
     kWire + kWire},

    // ---------------------------------------- progress and block records
    {"ProgressLettersOfEveryRecord",
     "TEXT(0, 0, 1, 0, 'a')\nNOCONN(0.1, 0.2)\nLABEL(0, 0, 1, 0, 'b')\n"
     "MODPORT(0.1, 0.2, 'IN', 0.5, BOTH, OUTPUT)\n"
     "POWER(0.1, 0.2, 'VCC')\n"
     "SHEET(0.1, 0.2, 0.3, 0.4, 'S', 's.sch')\n)\n"
     "JUNCTION(0.1, 0.2)\nENTRY(0.5, 0.5, \\ B)\n" +
         std::string(kWireLine) + "DLINE(0.1, 0.2, 0.3, 0.2)\n" +
         "BUS(0.1, 0.2, 0.3, 0.2)\n" + kLs04Part + ")\nEND()\n",
     "TNLPwShJYWWWP",
     Notes("0 0 0 60", "a") + "NoConn ~ 100 200\n" + Label("0 0 0 60", "b") +
         "T G 600 200 0 60 Output\nIN\n" + kPowerRecord + kSheetRecord +
         "Connection ~ 100 200\n" + EntryBus("400 400 500 500") + kWire +
         DLine("100 200 300 200") + Bus("100 200 300 200") + kLs04Record,
     kLibrary},
    {"ModPortPrintsNoLetterButIsConverted",
     "MODPORT(0.1, 0.2, 'IN', 0.5, BOTH, OUTPUT)\n", "",
     "T G 600 200 0 60 Output\nIN\n"},
    {"PartBlockConsumesAnEndLine",
     std::string(kLs04Part) + "END()\n)\n" + kWireLine, "PW",
     kLs04Record + kWire, kLibrary},
    {"SheetBlockConsumesAnEndLine",
     "SHEET(0.1, 0.2, 0.3, 0.4, 'S', 's.sch')\n  END()\n)\n" +
         std::string(kWireLine),
     "ShW", kSheetRecord + kWire},
    {"BlockRecordsInsideABlockArePassedOver",
     std::string(kLs04Part) + "WIRE(1, 2, 3, 4)\nTEXT(0, 0, 1, 0, 'no')\n)\n" +
         kWireLine,
     "PW", kLs04Record + kWire, kLibrary},

    // ------------------------------------ missing numbers read as 0
    {"MissingWireNumbersAreZeroNotThePreviousOnes",
     "WIRE(1, 2, 3, 4)\nWIRE(5)\nWIRE(6, 7)\nWIRE()\n", "WWWW",
     Wire("1000 2000 3000 4000") + Wire("5000 0 0 0") + Wire("6000 7000 0 0") +
         Wire("0 0 0 0")},
    {"MissingTextNumbersAreZeroAndSizeZeroBecomesOne",
     "TEXT(1, 2, 3, 4, 'a')\nTEXT(5, 6)\nTEXT(7, 8, 2)\nTEXT()\n", "TTTT",
     Notes("1000 2000 3 180", "a") + Notes("5000 6000 0 60", "") +
         Notes("7000 8000 0 120", "") + Notes("0 0 0 60", "")},
    {"TextSizeDoesNotLeakFromAPreviousSegment",
     "BUS(0.1, 0.2, 0.3, 0.4)\nLABEL(0.5, 0.6)\nWIRE(1, 2, 3, 4)\n"
     "TEXT(0.5, 0.6, x, 1, 'a')\n",
     "WLWT",
     Bus("100 200 300 400") + Label("500 600 0 60", "") +
         Wire("1000 2000 3000 4000") + Notes("500 600 0 60", "a")},
    {"MissingPointNumbersAreZero",
     "JUNCTION(7, 8)\nNOCONN(1)\nNOCONN(9, 9)\nJUNCTION(x, 2)\n", "JNNJ",
     "Connection ~ 7000 8000\nNoConn ~ 1000 0\nNoConn ~ 9000 9000\n"
     "Connection ~ 0 0\n"},
    {"MissingEntryWordsAreEmpty",
     "ENTRY(1, 1, \\ B)\nENTRY(1, 1)\nENTRY(1, 1, \\ B)\nENTRY(1, 1, \\)\n"
     "ENTRY(1)\n",
     "YYYYY",
     EntryBus("900 900 1000 1000") + EntryWire("900 1100 1000 1000") +
         EntryBus("900 900 1000 1000") + EntryWire("900 900 1000 1000") +
         EntryWire("900 100 1000 0")},
    {"MalformedNumberStopsReading",
     "WIRE(1, 2, 3, 4)\nWIRE(1, -, 3, 4)\nWIRE(1; 2, 3, 4)\n", "WWW",
     Wire("1000 2000 3000 4000") + Wire("1000 0 0 0") + Wire("1000 0 0 0")},

    // ------------------------- a last line ending right after its keyword
    {"LastLineTextWithoutSeparator", "TEXT(1, 2, 3, 4, 'leak')\nTEXT", "TT",
     Notes("1000 2000 3 180", "leak") + Notes("0 0 0 60", "")},
    {"LastLineLabelWithoutSeparator", "LABEL(1, 2, 3, 4, 'leak')\nLABEL", "LL",
     Label("1000 2000 3 180", "leak") + Label("0 0 0 60", "")},
    {"LastLineWireWithoutSeparator", "WIRE(1, 2, 3, 4)\nWIRE", "WW",
     Wire("1000 2000 3000 4000") + Wire("0 0 0 0")},
    {"LastLineDLineAndBusWithoutSeparator", "BUS(1, 2, 3, 4)\nDLINE", "WW",
     Bus("1000 2000 3000 4000") + DLine("0 0 0 0")},
    {"LastLineBusWithoutSeparator", "BUS(1, 2, 3, 4)\nBUS", "WW",
     Bus("1000 2000 3000 4000") + Bus("0 0 0 0")},
    {"LastLineEntryWithoutSeparator", "ENTRY(1, 1, \\ B)\nENTRY", "YY",
     EntryBus("900 900 1000 1000") + EntryWire("-100 100 0 0")},
    {"LastLineNoConnWithoutSeparator", "NOCONN(1, 2)\nNOCONN", "NN",
     "NoConn ~ 1000 2000\nNoConn ~ 0 0\n"},
    {"LastLineJunctionWithoutSeparator", "JUNCTION(1, 2)\nJUNCTION", "JJ",
     "Connection ~ 1000 2000\nConnection ~ 0 0\n"},
    {"LastLineWithOnlyTheSeparator", "WIRE(1, 2, 3, 4)\nWIRE(", "WW",
     Wire("1000 2000 3000 4000") + Wire("0 0 0 0")},
    {"LastLineFullRecordWithoutLineEnd", "TEXT(0.5, 0.25, 0, 1, 'Hi')", "T",
     Notes("500 250 3 60", "Hi")},
    {"LastLineUnclosedTextWithoutLineEnd", "TEXT(0.5, 0.25, 0, 1, 'Hi", "T",
     Notes("500 250 3 60", "Hi")},

    // ------------------------------------------ saturation, NaN, overflow
    {"HugeCoordinatesSaturate", "WIRE(1e30, -1e30, 3e9, -3e9)\n", "W",
     Wire("2147483647 -2147483648 2147483647 -2147483648")},
    {"InfiniteCoordinatesSaturate", "DLINE(inf, -inf, INFINITY, -1e39)\n", "W",
     DLine("2147483647 -2147483648 2147483647 -2147483648")},
    {"NanCoordinatesAreZero",
     "NOCONN(nan, -nan)\nJUNCTION(NAN, nan(1))\nBUS(nan, 1, nan, 2)\n", "NJW",
     "NoConn ~ 0 0\nConnection ~ 0 0\n" + Bus("0 1000 0 2000")},
    {"CoordinatesAtTheEdgeOfTheRange",
     "WIRE(2147483.5, -2147483.5, 2147483.75, -2147483.75)\n", "W",
     Wire("2147483500 -2147483499 2147483647 -2147483648")},
    {"TextCoordinatesSaturate", "TEXT(1e30, -1e30, 1, 0, 'a')\n", "T",
     Notes("2147483647 -2147483648 0 60", "a")},
    {"EntryMinusOneHundredOnIntMinSaturates",
     "ENTRY(-1e30, -1e30, \\ B)\nENTRY(-1e30, -1e30, / B)\n", "YY",
     EntryBus("-2147483648 -2147483648 -2147483648 -2147483648") +
         EntryBus("-2147483648 -2147483548 -2147483648 -2147483648")},
    {"EntryPlusOneHundredOnIntMaxSaturates",
     "ENTRY(1e30, 1e30, / W)\nENTRY(1e30, 1e30, \\ W)\n", "YY",
     EntryWire("2147483547 2147483647 2147483647 2147483647") +
         EntryWire("2147483547 2147483547 2147483647 2147483647")},
    {"EntryNanIsZero", "ENTRY(nan, nan, \\ B)\n", "Y",
     EntryBus("-100 -100 0 0")},
    {"HugeSizeNumberSaturates",
     "TEXT(0, 0, 99999999999, 0, 'a')\nLABEL(0, 0, -99999999999, 1, 'b')\n",
     "TL", Notes("0 0 0 2147483647", "a") + Label("0 0 3 -2147483648", "b")},
    {"SixtyTimesTheSizeSaturatesAtTheEdge",
     "TEXT(0, 0, 35791394, 0, 'a')\nTEXT(0, 0, 35791395, 0, 'a')\n"
     "TEXT(0, 0, -35791394, 0, 'a')\nTEXT(0, 0, -35791395, 0, 'a')\n"
     "TEXT(0, 0, 2147483647, 0, 'a')\nTEXT(0, 0, 2147483648, 0, 'a')\n",
     "TTTTTT",
     Notes("0 0 0 2147483640", "a") + Notes("0 0 0 2147483647", "a") +
         Notes("0 0 0 -2147483640", "a") + Notes("0 0 0 -2147483648", "a") +
         Notes("0 0 0 2147483647", "a") + Notes("0 0 0 2147483647", "a")},
    {"SizeBeyondSixtyFourBitsSaturates",
     "TEXT(0, 0, 1000000000000000000000000000000, 0, 'a')\n"
     "TEXT(0, 0, -1000000000000000000000000000000, 0, 'a')\n",
     "TT", Notes("0 0 0 2147483647", "a") + Notes("0 0 0 -2147483648", "a")},
    {"HugeVerticalFlagIsNotZero",
     "TEXT(0, 0, 1, 4294967296, 'a')\nTEXT(0, 0, 1, 99999999999999999999999,"
     " 'b')\nTEXT(0, 0, 1, -4294967296, 'c')\n",
     "TTT",
     Notes("0 0 3 60", "a") + Notes("0 0 3 60", "b") + Notes("0 0 3 60", "c")},
    {"SizeNumberReadAsAnIntegerStopsAtTheExponent",
     "TEXT(0, 0, 1e30, 1, 'a')\nTEXT(0, 0, 2.5, 1, 'b')\n", "TT",
     Notes("0 0 0 60", "a") + Notes("0 0 0 120", "b")},

    // --------------------------------------------------- CR LF line ends
    {"CrLfLineEnds",
     "# comment\r\n\r\nWIRE(0.1, 0.2, 0.3, 0.2)\r\n"
     "TEXT(0.5, 0.25, 0, 1, 'Hello world')\r\nENTRY(0.5, 0.5, \\ B)\r\n"
     "NOCONN(0.1, 0.2)\r\nJUNCTION(0.1, 0.2)\r\nEND\r\n"
     "LABEL(0, 0, 1, 0, 'b')\r\nEND()\r\nWIRE(1, 2, 3, 4)\r\n",
     "WTYNJL",
     kWire + Notes("500 250 3 60", "Hello world") +
         EntryBus("400 400 500 500") +
         "NoConn ~ 100 200\nConnection ~ 100 200\n" + Label("0 0 0 60", "b")},
    {"CrLfMissingNumbersAndUnclosedText",
     "WIRE(1)\r\nTEXT(1, 2, 1, 0, 'open\r\nENTRY(0.5, 0.5, /\r\n", "WTY",
     Wire("1000 0 0 0") + Notes("1000 2000 0 60", "open\r\n") +
         EntryWire("400 600 500 500")},

    // ------------------------------------- lines longer than 1023 chars
    {"LongLineRestIsALineOfItsOwn",
     FirstPiece("TEXT(0, 0, 1, 0, 'abc')") + "WIRE(0.1, 0.2, 0.3, 0.2)\n", "TW",
     Notes("0 0 0 60", "abc") + kWire},
    {"LongUnclosedTextIsCutAndItsRestSkipped",
     "TEXT(0, 0, 1, 0, '" + std::string(1500, 'y') + "')\n" + kWireLine, "TW",
     Notes("0 0 0 60", std::string(249, 'y')) + kWire},
};

// Holds no state of its own; it ties the table's row type to the test below, so rows cannot affect
// one another through the fixture.
class DrawingRecords : public testing::TestWithParam<ConversionCase> {};

// Runs once per row, so a failing row is reported under its own name and the others still run.
TEST_P(DrawingRecords, Convert) { ExpectConversion(GetParam()); }

// Without this instantiation the test above would have no rows to run on. A new row in kCases is
// picked up here without further changes.
INSTANTIATE_TEST_SUITE_P(
    Table, DrawingRecords, testing::ValuesIn(kCases),
    [](const testing::TestParamInfo<ConversionCase>& caseInfo) {
      // The row name becomes the end of the test name, as in
      // Table/DrawingRecords.Convert/TextWorked, and can be used in a filter. GoogleTest therefore
      // needs it to be unique within the table and made of letters, digits and underscores, with
      // no blanks or dashes.
      return std::string(caseInfo.param.name);
    });

}  // namespace
