// Damaged drawings as old files arrive: zero bytes, end-of-file marks,
// blocks cut off at the end, stray bytes. Each converts to a defined result
// and the run goes on to the end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The part "R" at 0.1, 0.2 with the reference R1, unshifted.
const std::string kPartRecord =
    "$Comp\nL R R1\nU 1 1 00000001\nP 100 200\n"
    "F 0 \"R1\" H 100 300 60 0000\nF 1 \"R\" H 100 100 60 0000\n"
    "    1 100 200\n    1 0 0 -1\n$EndComp\n";

const std::vector<ConversionCase> kCases = {
    {"a zero byte ends a line's text",
     std::string("WIRE(1, 2, 3, 4)\0, 5\nNOCONN(0.1, 0.2)\n", 37), "WN",
     "Wire Wire L\n    1000 2000 3000 4000\nNoConn ~ 100 200\n"},
    {"a line that begins with a zero byte is passed over",
     std::string("\0WIRE(1, 1, 1, 1)\nJUNCTION(0, 0)\n", 34), "J",
     "Connection ~ 0 0\n"},
    {"a zero byte inside a quoted text cuts it there",
     std::string("TEXT(0, 0, 0, 0, 'ab\0cd')\n", 26), "T",
     "Text Notes 0 0 0 60\nab\n"},
    {"a DOS end-of-file mark after the last line is skipped",
     "WIRE(0.1, 0.2, 0.3, 0.4)\r\n\x1a", "W",
     "Wire Wire L\n    100 200 300 400\n"},
    {"a part cut off at the end is still written; its entry lacks a size",
     "PART(0.1, 0.2, '1', 'R'\r\nREF(0, 0, 'R1')\r\n\x1a",
     "P\ncomp R non trouve\n", kPartRecord, "'R'\n"},
    {"a sheet cut off at the end is still closed",
     "SHEET(0.1, 0.1, 0.2, 0.2, 'S', 'F'\nNET(-0.1, 0.05, 'A', 'INPUT')", "Sh",
     "$Sheet\nS 100  100  200  200 \nF0 \"S\" 60\nF1 \"F\" 60\n"
     "F2 \"A\" I R 300 150 60 \n$EndSheet\n"},
    {"a stray byte glued to an option word hides the word",
     "PART(0.1, 0.2, '1', 'R', DOWN\xe9\nREF(0, 0, 'R1')\n)\n",
     "P\ncomp R non trouve\n", kPartRecord},
};

TEST(OddInput, ConvertsToADefinedResultAndGoesOn) { ExpectConversions(kCases); }

}  // namespace
