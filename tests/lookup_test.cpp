// Component size lookup, through the built program: every
// lookup is a placed part at 0, 0 without option words, so the size found
// shows as the part's position (half of each size) and a failed lookup as
// its warning on standard output.
//
// The table below (LookupCases) and the two functions that turn a case
// into a source file and into the expected conversion hold nothing of the
// lookup's internals, so a differential test can run the same cases
// against another lookup: move this first section (the two structs and the
// three declarations) into a header and include it there.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace lookup_table {

// One part looked up, and what the lookup must give for it.
struct Lookup {
  std::string name;  // as the source spells it (at most 255 characters)
  bool found;
  long long width, height;  // the sizes times 100, as the lookup returns
};

// A library and the parts looked up in it, in order, in one run.
struct LookupCase {
  const char* name;
  std::string library;
  std::vector<Lookup> lookups;
};

const std::vector<LookupCase>& LookupCases();
std::string LookupSource(const LookupCase& test);
ConvertedDrawing ExpectedLookupConversion(const LookupCase& test);

}  // namespace lookup_table

namespace lookup_table {

namespace {

const std::string k255(255, 'N');  // a name of the full 255 characters
Lookup Missing(const std::string& name) { return {name, false, 0, 0}; }

long long Clamp(long long value) {
  return value > INT_MAX ? INT_MAX : value < INT_MIN ? INT_MIN : value;
}

std::string Replace(std::string text, char from, const std::string& to) {
  for (std::size_t at = 0; (at = text.find(from, at)) != std::string::npos;
       at += to.size())
    text.replace(at, 1, to);
  return text;
}

}  // namespace

const std::vector<LookupCase>& LookupCases() {
  static const std::vector<LookupCase> cases = {
      // The name line.
      {"trailing blanks on the name line; case does not matter",
       "'LM358'  \t \n{X Size =} 4 {Y Size =} 3\n",
       {{"lm358", true, 400, 300}, {"LM358", true, 400, 300}}},
      {"trailing bytes 0x80 to 0xFF count as blanks",
       "'LM358'\xE9\xA0\n4 3\n",
       {{"LM358", true, 400, 300}}},
      {"leading blanks on the name line: not found",
       "  'LM358'\n4 3\n\t'LM358'\n4 3\n",
       {Missing("LM358")}},
      {"text after the name's closing quote: not found",
       "'LM358' x\n4 3\n'LM358'x\n4 3\n'LM358\n4 3\n",
       {Missing("LM358")}},
      {"the name line matches as a whole",
       "'AB'\n1 1\n'A'\n2 2\n'ABC'\n3 3\n",
       {{"A", true, 200, 200}, {"AB", true, 100, 100}, Missing("B")}},
      {"case folds only A to Z",
       "'\xC9T'\n1 1\n",
       {Missing("\xE9T"), {"\xC9t", true, 100, 100}}},
      {"a name with spaces is looked up as written",
       "'CAP NP'\n1 1\n",
       {{"CAP NP", true, 100, 100}, Missing("CAP_NP"), Missing("CAP  NP")}},
      {"a name with a quote", "'it's'\n1 1\n", {{"it's", true, 100, 100}}},
      {"a comment line is never a name line",
       "#'A'\n1 1\n'A'\n2 2\n",
       {{"A", true, 200, 200}}},

      // The lines passed over between the name line and the size line.
      {"further names, REFERENCE and SheetPath are passed over",
       "'LM358'\n'LM358A'\nREFERENCE 'U'\n SheetPath\n"
       "{X Size =} 2 {Y Size =} 5\n",
       {{"LM358", true, 200, 500}}},
      {"the passed-over prefixes in any case, over their length only",
       "'A'\nrefer\nReFeRx 1 2\n sHEE\n sheetpath 3 4\n'more'\n6 8\n",
       {{"A", true, 600, 800}}},
      {"comments and empty lines pass, also before the size line",
       "'A'\n# 9 9\n\n\r\nREFERENCE\n#\n6 8\n",
       {{"A", true, 600, 800}}},
      {"a tab before SheetPath: taken as the size line",
       "'A'\n\tSheetPath\n6 8\n",
       {{"A", true, 0, 0}}},
      {"two blanks before SheetPath: taken as the size line",
       "'A'\n  SheetPath\n6 8\n",
       {{"A", true, 0, 0}}},
      {"blanks before REFERENCE: taken as the size line",
       "'A'\n  REFERENCE 'U'\n6 8\n",
       {{"A", true, 0, 0}}},
      {"REFE and She are too short to be passed over",
       "'A'\nREFE 1 2\n6 8\n'B'\n She 1 2\n6 8\n",
       {{"A", true, 0, 0}, {"B", true, 0, 0}}},

      // Entries and names.
      {"a name held twice gets its first entry's size",
       "'X'\n1 2\n'X'\n3 4\n",
       {{"X", true, 100, 200}}},
      {"a name on a further name line gets that entry's size",
       "'LM358'\n'LM358A'\n'LM358B'\n2 5\n'LM358C'\n3 3\n",
       {{"LM358A", true, 200, 500},
        {"LM358B", true, 200, 500},
        {"LM358", true, 200, 500},
        {"lm358c", true, 300, 300}}},
      {"an entry without size line takes the next entry's size",
       "'A'\nREFERENCE 'U'\n'B'\n SheetPath\n7 8\n'C'\n1 1\n",
       {{"A", true, 700, 800}, {"B", true, 700, 800}, {"C", true, 100, 100}}},
      {"the library ends before a size line: not found",
       "'A'\n'B'\nREFERENCE\n SheetPath\n# 1 1\n",
       {Missing("A"), Missing("B"), Missing("REFERENCE")}},
      {"an empty library", "", {Missing("A")}},
      {"a name line at the end of the file without line end",
       "'B'\n1 1\n'A'",
       {Missing("A"), {"B", true, 100, 100}}},
      {"a size line at the end of the file without line end",
       "'A'\n5 6",
       {{"A", true, 500, 600}}},
      {"each lookup rescans from the start, also after a failed one",
       "'A'\n1 2\n'B'\n3 4\n",
       {Missing("C"),
        {"B", true, 300, 400},
        {"A", true, 100, 200},
        Missing("C"),
        {"B", true, 300, 400}}},
      {"two parts of the same name get the same size",
       "'A'\n1 2\n",
       {{"A", true, 100, 200}, {"A", true, 100, 200}}},

      // The size line.
      {"a line of blanks after the name line is the size line",
       "'A'\n   \n5 6\n",
       {{"A", true, 0, 0}}},
      {"blanks around the size numbers",
       "'A'\n   7 8  \t\n",
       {{"A", true, 700, 800}}},
      {"malformed size lines read what fits \"%d %d\"",
       "'A'\n4.5 3\n'B'\n4, 3\n'C'\nx 3\n'D'\n4\n'E'\n4 x\n"
       "'F'\n+4 -3\n'G'\n4\t3\n'H'\n0x10 2\n",
       {{"A", true, 400, 0},
        {"B", true, 400, 0},
        {"C", true, 0, 0},
        {"D", true, 400, 0},
        {"E", true, 400, 0},
        {"F", true, 400, -300},
        {"G", true, 400, 300},
        {"H", true, 0, 0}}},
      {"brace comments are removed",
       "'A'\n{X Size =} 4 {Y Size =} 3\n'B'\n{a}{b} 5 6\n'C'\n5 6 {c}\n"
       "'D'\n{X}4{Y}3\n'E'\n5 } 6\n'F'\n{5 6}\n'G'\n{a{b}c} 7 8\n",
       {{"A", true, 400, 300},
        {"B", true, 500, 600},
        {"C", true, 500, 600},
        {"D", true, 4300, 0},
        {"E", true, 500, 0},
        {"F", true, 0, 0},
        {"G", true, 0, 0}}},
      // The line is trimmed of every byte up to 32 and from 0x80, the
      // comments removed after that, and the numbers read as scanf reads.
      {"trimmed before its comments are removed",
       "'A'\n\x85 5 6 \x85\n'B'\n\x85{c}\x85 5 6\n'C'\n \x01{c} 5 6\n"
       "'D'\n5 6\x85\n",
       {{"A", true, 500, 600},
        {"B", true, 0, 0},
        {"C", true, 500, 600},
        {"D", true, 500, 600}}},
      // An unclosed comment runs to the end of the line.
      {"an unclosed brace comment runs to the end of the line",
       "'A'\n5 {6\n'B'\n{\n",
       {{"A", true, 500, 0}, {"B", true, 0, 0}}},
      {"size numbers saturate to 32 bits, then times 100",
       "'A'\n99999999999 -99999999999\n'B'\n21474837 -21474837\n"
       "'C'\n21474836 -21474836\n'D'\n99999999999999999999999 1\n"
       "'E'\n-99999999999999999999999 99999999999999999999999\n",
       {{"A", true, INT_MAX, INT_MIN},
        {"B", true, INT_MAX, INT_MIN},
        {"C", true, 2147483600, -2147483600},
        {"D", true, INT_MAX, 100},
        {"E", true, INT_MIN, INT_MAX}}},

      // Line ends and long lines.
      {"CR LF library lines",
       "'LM358'\r\n'LM358A'\r\nREFERENCE 'U'\r\n SheetPath\r\n"
       "{X Size =} 2 {Y Size =} 5\r\n'B'\r\n  \r\n5 6\r\n",
       {{"LM358", true, 200, 500},
        {"lm358a", true, 200, 500},
        {"B", true, 0, 0}}},
      {"a name of 255 characters",
       "'" + k255 + "'\n3 4\n",
       {{k255, true, 300, 400}, Missing(k255.substr(1))}},
      {"a line past 1023 characters is read in pieces",
       std::string(1023, 'x') + "'A'\n5 6\n'B'\nREFER" +
           std::string(1018, ' ') + "5 6\n7 8\n",
       {{"A", true, 500, 600}, {"B", true, 500, 600}}},
      {"a zero byte ends a line's text; a line that begins with one passes",
       std::string("'A'\0junk\n5 6\n'B'\n\0 1 2\n7 8\n", 27),
       {{"A", true, 500, 600}, {"B", true, 700, 800}}},
      {"a zero byte ends a size line, in a comment too",
       std::string("'A'\n{x\0}5 6\n'B'\n5\0 6\n'C'\n5 {\0} 6\n", 33),
       {{"A", true, 0, 0}, {"B", true, 500, 0}, {"C", true, 500, 0}}},
  };
  return cases;
}

// One part per lookup, at 0, 0, time stamp 0, no option words (so the
// table's names must hold none: no UP, DOWN, ...).
std::string LookupSource(const LookupCase& test) {
  std::string source;
  for (const Lookup& lookup : test.lookups)
    source += "PART(0, 0, '0', '" + Replace(lookup.name, '\'', "''") + "'\n)\n";
  return source;
}

// What the run prints and writes: "P" and, for a failed lookup, its
// warning; a record whose position is half of each size found.
ConvertedDrawing ExpectedLookupConversion(const LookupCase& test) {
  ConvertedDrawing expected;
  expected.status = 0;
  for (const Lookup& lookup : test.lookups) {
    expected.output += "P";
    if (!lookup.found)
      expected.output += "\ncomp " + lookup.name + " non trouve\n";
    std::string name = Replace(lookup.name, ' ', "_");
    std::string x = std::to_string(lookup.width / 2);
    std::string y = std::to_string(lookup.height / 2);
    expected.destination +=
        "$Comp\nL " + name + " #" + name + "\nU 1 1 00000000\nP " + x + " " +
        y + "\nF 0 \"#" + name + "\" H " + x + " " +
        std::to_string(Clamp(lookup.height / 2 + 100)) + " 60 0000\nF 1 \"" +
        name + "\" H " + x + " " +
        std::to_string(Clamp(lookup.height / 2 - 100)) + " 60 0000\n    1 " +
        x + " " + y + "\n    1 0 0 -1\n$EndComp\n";
  }
  return expected;
}

}  // namespace lookup_table

namespace {

using lookup_table::LookupCase;

TEST(Lookup, FindsTheSizeOfEachCaseOfTheTable) {
  for (const LookupCase& test : lookup_table::LookupCases()) {
    SCOPED_TRACE(test.name);
    ConvertedDrawing run =
        Convert(lookup_table::LookupSource(test), test.library);
    ConvertedDrawing expected = lookup_table::ExpectedLookupConversion(test);
    EXPECT_EQ(run.status, expected.status);
    EXPECT_EQ(run.output, expected.output);
    EXPECT_EQ(run.destination, expected.destination);
  }
}

// The table's own check: a case's records are those the part converter
// writes.
TEST(Lookup, ExpectedRecordOfOneLookupIsWrittenOut) {
  LookupCase test = {"", "'CAP NP'\n4 2\n", {{"CAP NP", true, 400, 200}}};
  ConvertedDrawing expected = lookup_table::ExpectedLookupConversion(test);
  EXPECT_EQ(lookup_table::LookupSource(test), "PART(0, 0, '0', 'CAP NP'\n)\n");
  EXPECT_EQ(expected.output, "P");
  EXPECT_EQ(expected.destination,
            "$Comp\n"
            "L CAP_NP #CAP_NP\n"
            "U 1 1 00000000\n"
            "P 200 100\n"
            "F 0 \"#CAP_NP\" H 200 200 60 0000\n"
            "F 1 \"CAP_NP\" H 200 0 60 0000\n"
            "    1 200 100\n"
            "    1 0 0 -1\n"
            "$EndComp\n");
  ConvertedDrawing run =
      Convert(lookup_table::LookupSource(test), test.library);
  EXPECT_EQ(run.output, expected.output);
  EXPECT_EQ(run.destination, expected.destination);
}

}  // namespace
