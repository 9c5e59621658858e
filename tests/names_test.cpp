// Names and texts of a drawing as the two outputs write them: sheet files,
// power names with blanks, quotes and backslashes inside quoted fields, the
// power symbols' references, the characters a symbol's name spells out, the
// line ends and carriage returns left in texts, and the library's nickname.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <sstream>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// A drawing that holds every kind of name the rules for today's editor
// change: quotes, backslashes and blanks in parts, power symbols, sheets
// and pins, and sheet files with and without extensions.
const char* const kNamesDrawing = R"(PART(1.0, 1.0, '1A', 'Q"1'
REF(0.1, 0.1, 'U"5')
VALUE(0.1, -0.1, 'C:\TMP\X')
)
PART(2.0, 1.5, '2', 'OP AMP', MIRROR
REF(0.0, 0.0, 'U 7')
VALUE(0.0, 0.0, 'say "hi"')
)
POWER(0.5, 0.25, 'V BAT')
POWER(0.75, 0.25, 'V"Q\', LEFT)
SHEET(3.0, 1.0, 1.0, 0.5, 'CPU "main"', 'CPU.SCH'
NET(0.0, 0.1, 'D"0', 'INPUT')
NET(-1.0, 0.2, 'A\B', 'OUTPUT')
)
SHEET(3.0, 2.0, 1.0, 0.5, 'IO', 'IO\UART.SCH'
)
SHEET(3.0, 3.0, 1.0, 0.5, 'CLK', 'clock'
)
SHEET(3.0, 4.0, 1.0, 0.5, 'VER', 'v1.2'
)
SHEET(3.0, 5.0, 1.0, 0.5, 'NONE', ''
)
WIRE(0.1, 0.2, 20.3, 0.2)
DLINE(0.1, 0.3, 0.3, 0.3)
BUS(0.1, 0.4, 0.3, 0.4)
ENTRY(0.5, 0.5, \ B)
ENTRY(0.6, 0.5, / W)
JUNCTION(0.1, 0.2)
NOCONN(0.3, 0.2)
TEXT(0.5, 6.25, 0, 1, 'say "x" \ y')
LABEL(0.5, 6.5, 0, 1, 'NET "A"')
MODPORT(0.5, 0.25, 'DATA BUS', 0.3, RIGHT, 'INPUT')
END()
)";
const char* const kNamesLibrary = R"('Q"1'
2 2
'OP AMP'
4 2
)";

TEST(DefaultOutput, WritesEveryNameAndTextAsRead) {
  ConvertedDrawing run = Convert(kNamesDrawing, kNamesLibrary);
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.destination, R"($Comp
L Q"1 U"5
U 1 1 0000001A
P 1100 1100
F 0 "U"5" H 1200 1300 60 0000
F 1 "C:\TMP\X" H 1200 901 60 0000
    1 1100 1100
    1 0 0 -1
$EndComp
$Comp
L OP_AMP U_7
U 1 1 00000002
P 2200 1600
F 0 "U_7" H 2200 1700 60 0000
F 1 "say_"hi"" H 2200 1500 60 0000
    1 2200 1600
    -1 0 0 -1
$EndComp
$Comp
L V BAT #V BAT?
U 1 1 00000000
P 500 250
F 0 "#V BAT?" H 500 250 60 0000
F 1 "V BAT" H 500 300 60 0000
  1 500 250
    1 0 0 -1
$EndComp
$Comp
L V"Q\ #V"Q\?
U 1 1 00000000
P 750 250
F 0 "#V"Q\?" H 750 250 60 0000
F 1 "V"Q\" H 750 300 60 0000
  1 750 250
    0 -1 -1 0
$EndComp
$Sheet
S 3000 1000 1000 500 
F0 "CPU "main"" 60
F1 "CPU.SCH" 60
F2 "D"0" I L 3000 1100 60 
F3 "A\B" O R 4000 1200 60 
$EndSheet
$Sheet
S 3000 2000 1000 500 
F0 "IO" 60
F1 "IO\UART.SCH" 60
$EndSheet
$Sheet
S 3000 3000 1000 500 
F0 "CLK" 60
F1 "clock" 60
$EndSheet
$Sheet
S 3000 4000 1000 500 
F0 "VER" 60
F1 "v1.2" 60
$EndSheet
$Sheet
S 3000 5000 1000 500 
F0 "NONE" 60
F1 "" 60
$EndSheet
Wire Wire L
    100 200 20300 200
Wire Notes L
    100 300 300 300
Wire Bus B
    100 400 300 400
Entry Bus B
	400 400 500 500
Entry Wire L
	500 600 600 500
Connection ~ 100 200
NoConn ~ 300 200
Text Notes 500 6250 3 60
say "x" \ y
Text Label 500 6500 3 60
NET "A"
T G 800 250 0 60 Input
DATA_BUS
)");
}

// Converts `drawing`, which fits on an A4 page, with `library` and --modern
// in `dir`; returns the destination after its header and page and before
// its last line.
std::string ConvertModern(const ScratchDir& dir, const std::string& drawing,
                          const std::string& library = "") {
  dir.Write("a.aex", drawing);
  dir.Write("c.src", library);
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  EXPECT_EQ(run.status, 0) << run.output << run.errors;
  std::string written = dir.Read("b.sch");
  std::string start = std::string(kModernHeader) + kA4PageLine + kPageFields;
  const std::string end = kModernEnd;
  EXPECT_EQ(written.rfind(start, 0), 0u) << written;
  if (written.size() < start.size() + end.size()) return "";
  EXPECT_EQ(written.substr(written.size() - end.size()), end) << written;
  return written.substr(start.size(),
                        written.size() - start.size() - end.size());
}

std::string ConvertModern(const std::string& drawing,
                          const std::string& library = "") {
  ScratchDir dir;
  return ConvertModern(dir, drawing, library);
}

// The lines of `text` that begin with `start`.
std::vector<std::string> LinesStarting(const std::string& text,
                                       const std::string& start) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.rfind(start, 0) == 0) lines.push_back(line);
  }
  return lines;
}

TEST(SheetFile, TheSecondTextIsWrittenAsTheSheetsFile) {
  struct Case {
    const char* text;  // as the drawing quotes it
    const char* file;
  };
  const Case cases[] = {
      {"CPU.SCH", "CPU.sch"},
      {"IO\\UART.SCH", "IO/UART.sch"},
      {"clock", "clock.sch"},
      {"v1.2", "v1.2.sch"},
      {"", ""},
      {"cpu.Txt", "cpu.sch"},
      {"a.b\\clock", "a.b/clock.sch"},  // a folder's dot is no extension
      {"cpu.", "cpu..sch"},
      {"x.s2", "x.s2.sch"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.text);
    std::string sheet = ConvertModern("SHEET(0.1, 0.1, 0.4, 0.3, 'S', '" +
                                      std::string(test.text) + "'\n)\n");
    EXPECT_EQ(
        LinesStarting(sheet, "F1 "),
        std::vector<std::string>({"F1 \"" + std::string(test.file) + "\" 60"}));
  }
}

// The caches looked for are those beside the files the sheet records name.
TEST(SheetFile, TheCacheBesideTheWrittenFileIsMerged) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("IO").c_str(), 0700), 0);
  const char* const kLibraryStart = "EESchema-LIBRARY Version 2.4\n";
  dir.Write("IO/UART-cache.lib",
            std::string(kLibraryStart) + "DEF UART U 0 40 Y Y 1 F N\nENDDEF\n");
  dir.Write("cpu-cache.lib",
            std::string(kLibraryStart) + "DEF CPU U 0 40 Y Y 1 F N\nENDDEF\n");
  ConvertModern(dir,
                "SHEET(0, 0, 1, 1, 'IO', 'IO\\UART.SCH'\n)\n"
                "SHEET(0, 0, 1, 1, 'CPU', 'cpu.txt'\n)\n");
  EXPECT_EQ(LinesStarting(dir.Read("b-cache.lib"), "DEF "),
            std::vector<std::string>(
                {"DEF UART U 0 40 Y Y 1 F N", "DEF CPU U 0 40 Y Y 1 F N"}));
}

// The component record of a power symbol at 0.5, 0.25 whose symbol is
// `symbol`, with the texts of its reference and value fields as written.
std::string PowerRecord(const std::string& symbol, const std::string& reference,
                        const std::string& value) {
  return "$Comp\nL b:" + symbol + " #" + symbol +
         "?\nU 1 1 00000000\nP 500 250\nF 0 \"" + reference +
         "\" H 500 250 60 0001 C CNN\nF 1 \"" + value +
         "\" H 500 300 60 0000 C CNN\n  1 500 250\n    1 0 0 -1\n$EndComp\n";
}

// The symbol of a power name with blanks is named with "_" for each: its
// component line, its reference and its cache symbol with the power pin
// that names the net; the value shows the name as read.
TEST(PowerName, BlanksBecomeUnderscoresWhereTheNameNamesTheSymbol) {
  struct Case {
    const char* name;
    const char* symbol;
  };
  const Case cases[] = {
      {"V BAT", "V_BAT"},
      {" A  B ", "_A__B_"},
      {"VCC", "VCC"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    std::string name = test.name, symbol = test.symbol;
    EXPECT_EQ(ConvertModern(dir, "POWER(0.5, 0.25, '" + name + "')\n"),
              PowerRecord(symbol, "#" + symbol + "?", name));
    std::string library = dir.Read("b-cache.lib");
    EXPECT_EQ(
        LinesStarting(library, "DEF "),
        std::vector<std::string>({"DEF " + symbol + " #PWR 0 0 Y Y 1 F P"}));
    EXPECT_EQ(
        LinesStarting(library, "X "),
        std::vector<std::string>({"X " + symbol + " 1 0 0 0 U 50 50 1 1 W N"}));
  }
}

// The lines of `text` that hold a double quote or a backslash.
std::vector<std::string> LinesWithQuotes(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) {
    if (line.find_first_of("\"\\") != std::string::npos) lines.push_back(line);
  }
  return lines;
}

// Every double-quoted field gets a backslash before each double quote and
// backslash of its text, however long; the component lines, which are no
// quoted fields, spell them out in the symbol's name and keep them in the
// reference, and free texts keep them as they are.
TEST(Escapes, QuotesAndBackslashesInQuotedFieldsGetABackslash) {
  struct Case {
    const char* name;
    std::string drawing;
    std::vector<std::string> lines;  // those holding quotes or backslashes
  };
  const std::string quotes(300, '"'), backslashes(300, '\\');
  std::string escapedQuotes;  // the 255 quotes that are read, escaped
  for (int i = 0; i < 255; ++i) escapedQuotes += "\\\"";
  const Case cases[] = {
      {"part reference and value",
       "PART(0, 0, '1', 'Q\"1'\nREF(0, 0, 'U\"5')\n"
       "VALUE(0, 0, 'C:\\TMP\\X')\n)\n",
       {"L b:Q{dblquote}1 U\"5", "F 0 \"U\\\"5\" H 0 100 60 0000 C CNN",
        "F 1 \"C:\\\\TMP\\\\X\" H 0 -100 60 0000 C CNN"}},
      {"power symbol",
       "POWER(0.5, 0.25, 'V\"Q\\')\n",
       {"L b:V{dblquote}Q{backslash} #V\"Q\\?",
        "F 0 \"#V\\\"Q\\\\?\" H 500 250 60 0001 C CNN",
        "F 1 \"V\\\"Q\\\\\" H 500 300 60 0000 C CNN"}},
      {"sheet name, file and pins",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU \"main\"', 'say\"x.SCH'\n"
       "NET(-0.1, 0.2, 'D\"0', 'INPUT')\nNET(0.0, 0.3, 'A\\B', 'OUTPUT')\n)\n",
       {"F0 \"CPU \\\"main\\\"\" 60", "F1 \"say\\\"x.sch\" 60",
        "F2 \"D\\\"0\" I R 500 300 60 ", "F3 \"A\\\\B\" O L 100 400 60 "}},
      {"fields of 255 characters, twice as long written",
       "PART(0, 0, '1', 'R'\nREF(0, 0, '" + backslashes + "')\nVALUE(0, 0, '" +
           quotes + "')\n)\n",
       {"L b:R " + backslashes.substr(0, 255),
        "F 0 \"" + std::string(510, '\\') + "\" H 0 100 60 0000 C CNN",
        "F 1 \"" + escapedQuotes + "\" H 0 -100 60 0000 C CNN"}},
      {"free text",
       "TEXT(0.5, 0.25, 0, 1, 'say \"x\" \\ y')\n",
       {"say \"x\" \\ y"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(LinesWithQuotes(ConvertModern(test.drawing)), test.lines);
  }
}

// A name holding a double quote gets its symbol, named as the component
// line names it, its value field escaped; the power pin keeps the name.
TEST(Escapes, ANameWithADoubleQuoteGetsItsCacheSymbol) {
  ScratchDir dir;
  ConvertModern(dir,
                "PART(0, 0, '1', 'Q\"1'\nREF(0, 0, 'U5')\n)\n"
                "POWER(0, 0, 'V\"Q\\')\n",
                "'Q\"1'\n2 2\n");
  std::string library = dir.Read("b-cache.lib");
  EXPECT_EQ(LinesStarting(library, "DEF "),
            std::vector<std::string>({
                "DEF Q{dblquote}1 U 0 40 Y Y 1 F N",
                "DEF V{dblquote}Q{backslash} #PWR 0 0 Y Y 1 F P",
            }));
  EXPECT_EQ(LinesStarting(library, "# "),
            std::vector<std::string>(
                {"# Q{dblquote}1", "# V{dblquote}Q{backslash}"}));
  EXPECT_EQ(LinesWithQuotes(library),
            std::vector<std::string>({
                "F0 \"U\" 0 150 50 H V C CNN",
                "F1 \"Q\\\"1\" 0 -150 50 H V C CNN",
                "F2 \"\" 0 0 50 H I C CNN",
                "F3 \"\" 0 0 50 H I C CNN",
                "F0 \"#PWR\" 0 -150 50 H I C CNN",
                "F1 \"V\\\"Q\\\\\" 0 150 50 H V C CNN",
                "F2 \"\" 0 0 50 H I C CNN",
                "F3 \"\" 0 0 50 H I C CNN",
                "X V\"Q\\ 1 0 0 0 U 50 50 1 1 W N",
            }));
}

// A power symbol's reference is hidden, its value and a part's reference
// shown.
TEST(PowerReference, IsHidden) {
  std::string written = ConvertModern(
      "POWER(0.6, 0.4, 'VCC')\nPART(0, 0, '1', 'R'\nREF(0, 0, 'R1')\n)\n");
  EXPECT_EQ(LinesStarting(written, "F "),
            std::vector<std::string>({"F 0 \"#VCC?\" H 600 400 60 0001 C CNN",
                                      "F 1 \"VCC\" H 600 450 60 0000 C CNN",
                                      "F 0 \"R1\" H 0 100 60 0000 C CNN",
                                      "F 1 \"R\" H 0 -100 60 0000 C CNN"}));
}

// A name with each character the editor reads otherwise in a symbol's name:
// the component line and the library's DEF line and comment spell it out
// alike, the power pin keeps it; the default output keeps it everywhere.
TEST(SymbolName, TheComponentLineAndTheLibrarySpellItOutAlike) {
  struct Case {
    std::string name, spelled;
    std::string pin;  // a power symbol's pin, named as the name reads
  };
  const Case cases[] = {
      {"A/B", "A{slash}B", "A/B"},
      {"A:B", "A{colon}B", "A:B"},
      {"A<B", "A{lt}B", "A<B"},
      {"A>B", "A{gt}B", "A>B"},
      {"A\\B", "A{backslash}B", "A\\B"},
      {"A\"B", "A{dblquote}B", "A\"B"},
      {"A~B", "A{tilde}B", "A~B"},
      {"/:<>\\\"~", "{slash}{colon}{lt}{gt}{backslash}{dblquote}{tilde}",
       "/:<>\\\"~"},
      {"74HC{slash}04", "74HC{slash}04", "74HC/04"},  // spelled out already
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    // A part and a power symbol, named apart so that each gets its symbol.
    const std::string drawing = "PART(0.5, 0.5, '1', '" + test.name +
                                "'\nREF(0, 0, 'U1')\n)\nPOWER(0.5, 0.25, 'V" +
                                test.name + "')\n";
    const std::string library = "'" + test.name + "'\n2 2\n";
    ScratchDir dir;
    std::string modern = ConvertModern(dir, drawing, library);
    EXPECT_EQ(LinesStarting(modern, "L "),
              std::vector<std::string>(
                  {"L b:" + test.spelled + " U1",
                   "L b:V" + test.spelled + " #V" + test.name + "?"}));
    std::string symbols = dir.Read("b-cache.lib");
    EXPECT_EQ(LinesStarting(symbols, "DEF "),
              std::vector<std::string>(
                  {"DEF " + test.spelled + " U 0 40 Y Y 1 F N",
                   "DEF V" + test.spelled + " #PWR 0 0 Y Y 1 F P"}));
    EXPECT_EQ(
        LinesStarting(symbols, "# "),
        std::vector<std::string>({"# " + test.spelled, "# V" + test.spelled}));
    EXPECT_EQ(LinesStarting(symbols, "X "),
              std::vector<std::string>(
                  {"X V" + test.pin + " 1 0 0 0 U 50 50 1 1 W N"}));
    EXPECT_EQ(LinesStarting(Convert(drawing, library).destination, "L "),
              std::vector<std::string>(
                  {"L " + test.name + " U1",
                   "L V" + test.name + " #V" + test.name + "?"}));
  }
}

// Every spelling of a name is one symbol: the name spelled out already in
// the drawing, or in a sheet's library written before, whether that library
// spells it out or not.
TEST(SymbolName, EverySpellingOfANameIsOneSymbol) {
  const std::string library = "'74HC/04'\n2 2\n";
  for (const char* sheetLibrary :
       {"", "DEF 74HC/04 U 0 40 Y Y 1 F N\nENDDEF\n",
        "DEF 74HC{slash}04 U 0 40 Y Y 1 F N\nENDDEF\n"}) {
    SCOPED_TRACE(sheetLibrary);
    ScratchDir dir;
    dir.Write("sub.aex", "PART(0.5, 0.5, '1', '74HC/04'\n)\n");
    dir.Write("lib.src", library);
    if (*sheetLibrary == '\0') {
      ASSERT_EQ(RunPlancopy(dir, {"-m", "sub", "sub", "lib"}).status, 0);
    } else {
      dir.Write("sub-cache.lib", sheetLibrary);
    }
    dir.Write("top.aex",
              "PART(0.5, 0.5, '1', '74HC/04'\n)\n"
              "PART(1.5, 0.5, '1', '74HC{slash}04'\n)\n"
              "SHEET(1, 1, 1, 1, 'sub', 'sub.sch'\n)\n");
    ASSERT_EQ(RunPlancopy(dir, {"-m", "top", "top", "lib"}).status, 0);
    EXPECT_EQ(LinesStarting(dir.Read("top-cache.lib"), "DEF "),
              std::vector<std::string>({"DEF 74HC{slash}04 U 0 40 Y Y 1 F N"}));
  }
}

// The record of a part at 0.5, 0.5 placed without a library size: its
// component line after "L ", its fields and what ends each field's line.
std::string PartRecord(const std::string& line, const std::string& reference,
                       const std::string& value, const std::string& end) {
  return "$Comp\nL " + line + "\nU 1 1 00000001\nP 500 500\nF 0 \"" +
         reference + "\" H 500 600 60 0000" + end + "\nF 1 \"" + value +
         "\" H 500 400 60 0000" + end +
         "\n    1 500 500\n    1 0 0 -1\n$EndComp\n";
}

// PowerRecord as the default output writes it.
std::string ClassicPowerRecord(const std::string& name) {
  return "$Comp\nL " + name + " #" + name +
         "?\nU 1 1 00000000\nP 500 250\nF 0 \"#" + name +
         "?\" H 500 250 60 0000\nF 1 \"" + name +
         "\" H 500 300 60 0000\n  1 500 250\n    1 0 0 -1\n$EndComp\n";
}

// A part's name is looked up as it reads, a carriage return in it too: the
// library finds it whichever spelling writes it.
TEST(TextEnds, APartIsLookedUpByItsNameAsRead) {
  const std::string drawing = "PART(0.5, 0.5, '1', 'R\rES'\n)\n";
  const std::string library = "'R\rES'\n3 1\n";
  EXPECT_EQ(LinesStarting(ConvertModern(drawing, library), "P "),
            std::vector<std::string>({"P 650 550"}));
  EXPECT_EQ(LinesStarting(Convert(drawing, library).destination, "P "),
            std::vector<std::string>({"P 650 550"}));
}

// A text whose closing quote is missing runs into its line end (LF or
// CR LF): the default output keeps it, --modern leaves it out. A CR inside
// a text is a line break in a note and "_" in every other name or text.
// The lines inside a part's block are trimmed before they are read, which
// takes a block line's line end off in both.
TEST(TextEnds, TheLineEndOfAMissingQuoteIsLeftOutAndACarriageReturnRespelled) {
  struct Case {
    const char* name;
    std::string drawing;
    std::string classic;  // after the header
    std::string modern;   // after the page, before the last line
  };
  const std::string note = "Text Notes 500 250 3 60";
  const std::string label = "Text Label 500 250 3 60";
  const std::string sheet = "$Sheet\nS 100  100  400  300 \n";
  const Case cases[] = {
      {"a note, LF", "TEXT(0.5, 0.25, 0, 1, 'open\n", note + "\nopen\n\n",
       note + " ~ 0\nopen\n"},
      {"a note, CR LF", "TEXT(0.5, 0.25, 0, 1, 'open\r\n",
       note + "\nopen\r\n\n", note + " ~ 0\nopen\n"},
      {"a note, CR inside", "TEXT(0.5, 0.25, 0, 1, 'a\rb')\n",
       note + "\na\rb\n", note + " ~ 0\na\\nb\n"},
      {"a note, CR inside and CR LF", "TEXT(0.5, 0.25, 0, 1, 'a\rb\r\n",
       note + "\na\rb\r\n\n", note + " ~ 0\na\\nb\n"},
      {"a label, LF", "LABEL(0.5, 0.25, 0, 1, 'CLK\n", label + "\nCLK\n\n",
       label + " ~ 0\nCLK\n"},
      {"a label, CR LF", "LABEL(0.5, 0.25, 0, 1, 'CLK\r\n",
       label + "\nCLK\r\n\n", label + " ~ 0\nCLK\n"},
      {"a label, CR inside", "LABEL(0.5, 0.25, 0, 1, 'C\rK')\n",
       label + "\nC\rK\n", label + " ~ 0\nC_K\n"},
      {"a module port, LF", "MODPORT(0.5, 0.25, 'P\n",
       "T G 500 250 0 60 Input\nP\n\n",
       "Text HLabel 500 250 0 60 Input ~ 0\nP\n"},
      {"a module port, CR LF", "MODPORT(0.5, 0.25, 'P\r\n",
       "T G 500 250 0 60 Input\nP\r\n\n",
       "Text HLabel 500 250 0 60 Input ~ 0\nP\n"},
      {"a module port, CR inside",
       "MODPORT(0.5, 0.25, 'a\rb', 0.3, RIGHT, INPUT)\n",
       "T G 800 250 0 60 Input\na\rb\n",
       "Text HLabel 800 250 0 60 Input ~ 0\na_b\n"},
      {"a part's name, LF", "PART(0.5, 0.5, '1', 'RX\nREF(0, 0, 'R1')\n)\n",
       PartRecord("RX\n R1", "R1", "RX\n", ""),
       PartRecord("b:RX R1", "R1", "RX", " C CNN")},
      {"a part's reference (CR LF) and value (LF), trimmed",
       "PART(0.5, 0.5, '1', 'R'\nREF(0, 0, 'R1\r\nVALUE(0, 0, '10k\n)\n",
       PartRecord("R R1", "R1", "10k", ""),
       PartRecord("b:R R1", "R1", "10k", " C CNN")},
      {"a part's name, reference and value, CR inside",
       "PART(0.5, 0.5, '1', 'R\rX'\nREF(0, 0, 'R\r1')\nVALUE(0, 0, "
       "'a\rb')\n)\n",
       PartRecord("R\rX R\r1", "R\r1", "a\rb", ""),
       PartRecord("b:R_X R_1", "R_1", "a_b", " C CNN")},
      {"a power name, LF", "POWER(0.5, 0.25, 'VCC\n",
       ClassicPowerRecord("VCC\n"), PowerRecord("VCC", "#VCC?", "VCC")},
      {"a power name, CR LF", "POWER(0.5, 0.25, 'VCC\r\n",
       ClassicPowerRecord("VCC\r\n"), PowerRecord("VCC", "#VCC?", "VCC")},
      {"a power name, CR inside", "POWER(0.5, 0.25, 'V\rB')\n",
       ClassicPowerRecord("V\rB"), PowerRecord("V_B", "#V_B?", "V_B")},
      {"a sheet's name, LF", "SHEET(0.1, 0.1, 0.4, 0.3, 'CPU\n)\n",
       sheet + "F0 \"CPU\n\" 60\nF1 \"\" 60\n$EndSheet\n",
       sheet + "F0 \"CPU\" 60\nF1 \"\" 60\n$EndSheet\n"},
      {"a sheet's file, CR LF", "SHEET(0.1, 0.1, 0.4, 0.3, 'S', 'cpu\r\n)\n",
       sheet + "F0 \"S\" 60\nF1 \"cpu\r\n\" 60\n$EndSheet\n",
       sheet + "F0 \"S\" 60\nF1 \"cpu.sch\" 60\n$EndSheet\n"},
      {"a sheet's name, file and pin, CR inside",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'S\rT', 'c\rpu.SCH'\n"
       "NET(-0.1, 0.2, 'D\r0', 'INPUT')\n)\n",
       sheet + "F0 \"S\rT\" 60\nF1 \"c\rpu.SCH\" 60\n"
               "F2 \"D\r0\" I R 500 300 60 \n$EndSheet\n",
       sheet + "F0 \"S_T\" 60\nF1 \"c_pu.sch\" 60\n"
               "F2 \"D_0\" I R 500 300 60 \n$EndSheet\n"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    ConvertedDrawing classic = Convert(test.drawing);
    EXPECT_EQ(classic.status, 0);
    EXPECT_EQ(classic.destination, test.classic);
    EXPECT_EQ(ConvertModern(test.drawing), test.modern);
  }
}

// The library's nickname is the destination's file name without ".sch",
// each byte other than a letter, a digit, "_", "-", "." and "+" as "_".
TEST(Nickname, IsTheDestinationsFileNameWithOddBytesWrittenUnderscores) {
  struct Case {
    const char* destination;
    const char* nickname;
  };
  const Case cases[] = {
      {"my top", "my_top"},
      {"a,b", "a_b"},
      {"v1.2+x-y_z", "v1.2+x-y_z"},
      {"caf\xc3\xa9", "caf__"},  // each byte of a UTF-8 letter
      {"out/b", "b"},            // the file's name, not its folder's
      {"b.sch", "b.sch"},        // which writes b.sch.sch
      {"tab\tquote'semi;", "tab_quote_semi_"},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.destination);
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0700), 0);
    dir.Write("a.aex", "POWER(0.5, 0.25, 'VCC')\n");
    dir.Write("c.src", "");
    RunResult run = RunPlancopy(dir, {"-m", "a", test.destination, "c"});
    EXPECT_EQ(run.status, 0) << run.errors;
    EXPECT_EQ(
        LinesStarting(dir.Read(std::string(test.destination) + ".sch"), "L "),
        std::vector<std::string>(
            {"L " + std::string(test.nickname) + ":VCC #VCC?"}));
  }
}

}  // namespace
