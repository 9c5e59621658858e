// Bytes of the input that once shifted or lost what followed them, through
// the built program: a doubled quote inside a text, a byte order mark in
// front of a file, and control bytes in a name the warning shows.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The record of a part at 0.2, 0.3 with its default fields, moved to `x`,
// `y` by its size.
std::string Part(const std::string& name, const std::string& stamp, int x,
                 int y) {
  std::string at = std::to_string(x) + " " + std::to_string(y);
  return "$Comp\nL " + name + " #" + name + "\nU 1 1 " + stamp + "\nP " + at +
         "\nF 0 \"#" + name + "\" H " + std::to_string(x) + " " +
         std::to_string(y + 100) + " 60 0000\nF 1 \"" + name + "\" H " +
         std::to_string(x) + " " + std::to_string(y - 100) +
         " 60 0000\n    1 " + at + "\n    1 0 0 -1\n$EndComp\n";
}

// The part R of 2 by 4 at 0.2, 0.3, moved by half its size.
std::string PartR(const std::string& stamp) {
  return Part("R", stamp, 300, 500);
}

std::string Power(const std::string& name, const std::string& matrix) {
  return "$Comp\nL " + name + " #" + name +
         "?\nU 1 1 00000000\nP 500 250\nF 0 \"#" + name +
         "?\" H 500 250 60 0000\nF 1 \"" + name +
         "\" H 500 300 60 0000\n  1 500 250\n    " + matrix + "\n$EndComp\n";
}

const char* const kSheetHead = "$Sheet\nS 100  100  400  300 \n";

// Each field after a text with a doubled quote is read where it stands.
TEST(DoubledQuote, TheFieldsAfterTheTextStayInPlace) {
  const std::vector<ConversionCase> cases = {
      {"the sheet's file after its name",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'it''s', 'cpu.sch'\n)\n", "Sh",
       std::string(kSheetHead) +
           "F0 \"it's\" 60\nF1 \"cpu.sch\" 60\n$EndSheet\n"},
      {"a pin's kind after its name",
       "SHEET(0.1, 0.1, 0.4, 0.3, 'S', 'F'\nNET(0, 0, 'A''B', 'INPUT')\n)\n",
       "Sh",
       std::string(kSheetHead) +
           "F0 \"S\" 60\nF1 \"F\" 60\nF2 \"A'B\" I L 100 100 60 \n$EndSheet\n"},
      {"a module port's length, shape and direction",
       "MODPORT(0.5, 0.25, 'RE''SET', 0.3, RIGHT, OUTPUT)\n"
       "MODPORT(0.5, 0.25, 'RE''SET', 0.3, BOTH, BIDIRECTIONAL)\n",
       "", "T G 500 250 0 60 Output\nRE'SET\nT G 800 250 0 60 BiDI\nRE'SET\n"},
      {"no power turned by a word inside its name",
       "POWER(0.5, 0.25, 'A''RIGHT')\nPOWER(0.5, 0.25, 'A''B', RIGHT)\n",
       "PwPw", Power("A'RIGHT", "1 0 0 -1") + Power("A'B", "0 1 1 0")},
      {"a part's name after a time stamp with a doubled quote",
       "PART(0.2, 0.3, '1''2', 'R'\n)\n", "P", PartR("00000001"), "'R'\n2 4\n"},
  };
  ExpectConversions(cases);
}

const std::string kMark = "\xEF\xBB\xBF";

TEST(ByteOrderMark, IsSkippedAtTheStartOfEitherFileOnly) {
  const std::vector<ConversionCase> cases = {
      {"in front of the drawing", kMark + "NOCONN(0.1, 0.2)\n", "N",
       "NoConn ~ 100 200\n"},
      {"in front of the library", "PART(0.2, 0.3, '1', 'R'\n)\n", "P",
       PartR("00000001"), kMark + "'R'\n2 4\n"},
      {"the first line's piece counts from after it",
       kMark + std::string(1023, ' ') + "JUNCTION(0.1, 0.2)\n", "J",
       "Connection ~ 100 200\n"},
      {"on a later line of the drawing",
       "NOCONN(0.1, 0.2)\n" + kMark + "NOCONN(0.3, 0.4)\n", "N",
       "NoConn ~ 100 200\n"},
      {"on a later line of the library", "PART(0.2, 0.3, '1', 'R'\n)\n",
       "P\ncomp R non trouve\n", Part("R", "00000001", 200, 300),
       "'C'\n1 1\n" + kMark + "'R'\n2 4\n"},
  };
  ExpectConversions(cases);
}

// A name comes from the drawing: on the terminal its control bytes show
// as "?", tab and line ends stay; the destination keeps every byte.
TEST(MissingComponent, ControlBytesOfTheNameShowAsQuestionMarks) {
  const std::string name = "A\x1b[2J\x07\x7f\tB\x01";
  const std::string unclosed = "X\x1b\r\n";  // the quote missing: line end
  const std::vector<ConversionCase> cases = {
      {"escape, bell, delete and tab",
       "PART(0.2, 0.3, '1', '" + name + "'\n)\n",
       "P\ncomp A?[2J??\tB? non trouve\n", Part(name, "00000001", 200, 300)},
      {"an unclosed name keeps its line end",
       "PART(0.2, 0.3, '1', '" + unclosed + ")\n",
       "P\ncomp X?\r\n non trouve\n", Part(unclosed, "00000001", 200, 300)},
  };
  ExpectConversions(cases);
}

}  // namespace
