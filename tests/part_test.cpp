// Part conversion, odd input included, through the built program:
// one table of "PART" blocks, each with the library it is converted
// against, and the standard output and destination records it must give,
// byte for byte.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// One component record as the part converter writes it; every argument is the
// text written on its line, so the table shows the numbers literally.
std::string Record(const std::string& names, const std::string& unitLine,
                   const std::string& position, const std::string& reference,
                   const std::string& referenceAt, const std::string& value,
                   const std::string& valueAt, const std::string& unitAt,
                   const std::string& matrix) {
  // The reference is passed twice, once as the second word of `names` and once for its own field,
  // and nothing here checks that the two agree. When the reference is empty the blank before it
  // stays, so `names` is then "LS04 " with a trailing blank, and " #" when the part has no name at
  // all. The field lines share the same fixed "60 0000" ending, while the unit and matrix lines
  // begin with four blanks; the comparison is byte for byte, so all of that spacing counts.
  return "$Comp\nL " + names + "\nU " + unitLine + "\nP " + position +
         "\nF 0 \"" + reference + "\" H " + referenceAt + " 60 0000\nF 1 \"" +
         value + "\" H " + valueAt + " 60 0000\n    " + unitAt + "\n    " +
         matrix + "\n$EndComp\n";
}

// The library most cases use: LS04 is 4 by 2, so 400 by 200, moved by 200
// and 100, or by 100 and 200 after a quarter turn.
const char* const kLibrary =
    "# sizes in library units\n"
    "'LS04'\n"
    "{X Size =} 4 {Y Size =} 2\n";

// The part at 0.2, 0.3 with time stamp 1, no block lines but the
// closing one, and `words` after its name.
std::string Ls04Part(const std::string& words) {
  // `words` goes in straight after the closing quote of the name, so a caller brings its own
  // leading comma: ", DOWN" gives "PART(0.2, 0.3, '1', 'LS04', DOWN". An empty text ends the line
  // at the name. The closing line is part of the result because an unclosed block would take in
  // the records that follow, and some cases join several of these parts into one drawing.
  return "PART(0.2, 0.3, '1', 'LS04'" + words + "\n)\n";
}

// Its record with the default fields, unturned (moved to 400 400) or
// turned (moved to 300 500).
std::string Ls04Record(const std::string& matrix, bool turned,
                       const std::string& unitLine = "1 1 00000001") {
  // The sizes 4 and 2 count as 400 and 200, and half of each is added to the position 200 300.
  // Unturned, that is 200 + 200 and 300 + 100, so 400 400; turned, the halves change places, so
  // 200 + 100 and 300 + 200 give 300 500. The default reference, "#" and the name, stands 100
  // further down in y and the value 100 less. `turned` is separate from `matrix` because "DOWN,
  // OVER" ends with the matrix of OVER yet keeps the swapped sizes. The last unit line is fixed to
  // unit 1, so `unitLine` must start with 1 too.
  return turned ? Record("LS04 #LS04", unitLine, "300 500", "#LS04", "300 600",
                         "LS04", "300 400", "1 300 500", matrix)
                : Record("LS04 #LS04", unitLine, "400 400", "#LS04", "400 500",
                         "LS04", "400 300", "1 400 400", matrix);
}

// The part at 0.2, 0.3 with the time stamp text `stamp`.
std::string StampPart(const std::string& stamp) {
  // The stamp is placed between the quotes exactly as given, so signs, leading blanks and an empty
  // text reach the converter unchanged; a quote inside it would have to be doubled. It stands
  // before the part name, where option words are not looked for, which is why the stamp "DOWN" is
  // read as the hexadecimal digit D and leaves the part unturned.
  return "PART(0.2, 0.3, '" + stamp + "', 'LS04'\n)\n";
}
// `hex` is the finished text of eight upper-case digits, not a number to be formatted, so each row
// spells out the result of the reading. Digits beyond eight lose their upper part: "123456789"
// becomes 23456789. A number too large for 64 bits is first held at the largest value, whose low
// 32 bits are FFFFFFFF, and this holds with a minus sign as well. A text without a leading number
// gives 00000000.
std::string StampRecord(const std::string& hex) {
  // The stamp cases vary nothing but the third item of the unit line. Unit 1 and the plain form 1
  // stay in front of it, and the unturned matrix and places are those of a part without option
  // words.
  return Ls04Record("1 0 0 -1", false, "1 1 " + hex);
}

// The LS04 example part, with the given "DEVICE" line.
std::string WorkedPart(const std::string& device) {
  // `device` comes without a line end, which is added here. It decides two things in the record:
  // the unit number, and whether the reference loses its last character. With "DEVICE(1, 1)" the
  // reference 'U5A' is written as U5; with "DEVICE(1, 0)" it stays U5A. The order DOWN, MIRROR
  // matters, since DOWN sets the whole matrix and would wipe out a MIRROR before it.
  return "PART(0.2, 0.3, '1A2B', 'LS04', DOWN, MIRROR\n"
         "REF(0.1, 0.0, 'U5A')\n"
         "VALUE(0.1, 0.2, 'LS04')\n" +
         device + "\n)\n";
}
// The unit number appears both at the start of `unitLine` and at the start of `unitAt`, and the
// default of `unitAt` fits unit 1 only. A case with another unit has to pass both, as the one with
// "device(2, 1)" does with "2 1 00001A2B" and "2 300 500". `reference` is the text after any unit
// letter has been dropped.
std::string WorkedRecord(const std::string& unitLine,
                         const std::string& reference,
                         const std::string& unitAt = "1 300 500") {
  // DOWN swaps the half sizes, so the part lands on 300 500. The reference offset 0.1, 0.0 adds
  // 100 and 0, and the field's own 100 in y makes 400 600. The value offset 0.1, 0.2 adds 100 and
  // 200, less the field's 100 in y, which is 400 600 again; the equal places are a result of these
  // numbers, not a shared position. DOWN gives the matrix 0 1 1 0, and MIRROR then negates its
  // first and third numbers, leaving 0 1 -1 0.
  return Record("LS04 " + reference, unitLine, "300 500", reference, "400 600",
                "LS04", "400 600", unitAt, "0 1 -1 0");
}

// A plain unturned part at 0.2, 0.3 with these block lines, and its record
// with the reference `reference`, at the default places (400 500 for the
// reference field, 400 300 for the value field).
std::string BlockPart(const std::string& block) {
  // Each line in `block` has to bring its own line end, the last one included. Without it the
  // closing parenthesis would be joined to that line, no closing line would be left, and the block
  // would run on into whatever follows. An empty `block` gives the same drawing as `Ls04Part("")`.
  return "PART(0.2, 0.3, '1', 'LS04'\n" + block + ")\n";
}
// This fits block lines whose offsets are zero or absent. As soon as a REF or VALUE line moves its
// field, the case calls `Record` itself: REF(0.1, 0.2) puts the reference at 400 + 100 and 400 +
// 200 + 100, so 500 700, and VALUE(0.3, 0.4) puts the value at 400 + 300 and 400 + 400 - 100, so
// 700 700.
std::string BlockRecord(const std::string& reference,
                        const std::string& unit = "1") {
  // `unit` is written in both places where the record holds it, so the two cannot differ. It is a
  // text, so that the saturated numbers 2147483647 and -2147483648 stand in the table as they must
  // appear in the file.
  return Record("LS04 " + reference, unit + " 1 00000001", "400 400", reference,
                "400 500", "LS04", "400 300", unit + " 400 400", "1 0 0 -1");
}

// Longer texts are cut to this length, but the default reference puts "#" in front of the name and
// so reaches 256 characters uncut. With the multi-unit flag set it loses its last character, which
// leaves "#" and 254 letters; the table writes that as "#" + k255.substr(1).
const std::string k255(255, 'N');  // a name of the full 255 characters

// A row gives its name, the drawing, the standard output, the records and the library; the library
// may be left out, as in the row for the 256-character reference. The output has one "P" for each
// part converted, and a failed lookup adds a line end and a message naming the part as the drawing
// spells it. The record after such a failure shows the part unmoved, with underscores for the
// blanks in its name. Rows that change the library's sizes must work out their positions anew.
const std::vector<ConversionCase>& PartCases() {
  // Rows near the limits show that a field's place is clipped once, after the whole sum. In "huge
  // negative positions saturate" the offset -0.1 counts as -99, so the reference's y is
  // -2147483648 - 99 + 100 = -2147483647; clipping after the first step would give -2147483548.
  // The part's own position is clipped before the offsets are added, which is why the value in the
  // row before it reads 2147483647 - 99 = 2147483548 in x.
  static const std::vector<ConversionCase> cases = {
      // The LS04 example part, written out in full.
      {"worked LS04 part", WorkedPart("DEVICE(1, 1)"), "P",
       "$Comp\n"
       "L LS04 U5\n"
       "U 1 1 00001A2B\n"
       "P 300 500\n"
       "F 0 \"U5\" H 400 600 60 0000\n"
       "F 1 \"LS04\" H 400 600 60 0000\n"
       "    1 300 500\n"
       "    0 1 -1 0\n"
       "$EndComp\n",
       kLibrary},
      {"worked part without the multi-unit flag keeps the letter",
       WorkedPart("DEVICE(1, 0)"), "P", WorkedRecord("1 1 00001A2B", "U5A"),
       kLibrary},

      // Option words of the first line.
      {"no option word", Ls04Part(""), "P", Ls04Record("1 0 0 -1", false),
       kLibrary},
      {"MIRROR before DOWN: DOWN overrides", Ls04Part(", MIRROR, DOWN"), "P",
       Ls04Record("0 1 1 0", true), kLibrary},
      {"DOWN before MIRROR", Ls04Part(", DOWN, MIRROR"), "P",
       Ls04Record("0 1 -1 0", true), kLibrary},
      {"OVER after DOWN keeps the swap of the sizes", Ls04Part(", DOWN, OVER"),
       "P", Ls04Record("-1 0 0 1", true), kLibrary},
      {"OVER alone does not swap", Ls04Part(", OVER"), "P",
       Ls04Record("-1 0 0 1", false), kLibrary},
      {"UP", Ls04Part(", UP"), "P", Ls04Record("0 -1 -1 0", true), kLibrary},
      {"UP then MIRROR", Ls04Part(", UP, MIRROR"), "P",
       Ls04Record("0 -1 1 0", true), kLibrary},
      {"UP then OVER keeps the swap", Ls04Part(", UP, OVER"), "P",
       Ls04Record("-1 0 0 1", true), kLibrary},
      {"DOWN then UP", Ls04Part(", DOWN, UP"), "P",
       Ls04Record("0 -1 -1 0", true), kLibrary},
      {"MIRROR alone", Ls04Part(", MIRROR"), "P",
       Ls04Record("-1 0 0 -1", false), kLibrary},
      {"MIRROR twice", Ls04Part(", MIRROR, MIRROR"), "P",
       Ls04Record("1 0 0 -1", false), kLibrary},
      {"OVER then MIRROR", Ls04Part(", OVER, MIRROR"), "P",
       Ls04Record("1 0 0 1", false), kLibrary},
      {"CONVERT", Ls04Part(", CONVERT"), "P",
       Ls04Record("1 0 0 -1", false, "1 2 00000001"), kLibrary},
      {"all words, commas without blanks", Ls04Part(",CONVERT,DOWN,MIRROR"),
       "P", Ls04Record("0 1 -1 0", true, "1 2 00000001"), kLibrary},
      {"lower-case option words do nothing",
       Ls04Part(", down, mirror, over, up, convert"), "P",
       Ls04Record("1 0 0 -1", false), kLibrary},
      {"longer and shorter words are not option words",
       Ls04Part(", DOWNX, XUP, MIRRO, CONVERTS"), "P",
       Ls04Record("1 0 0 -1", false), kLibrary},
      {"a word followed by a parenthesis is not recognised",
       Ls04Part(", DOWN, MIRROR)"), "P", Ls04Record("0 1 1 0", true), kLibrary},
      {"a tab is not a separator", Ls04Part(", DOWN\tMIRROR, UP\t"), "P",
       Ls04Record("1 0 0 -1", false), kLibrary},
      {"the last word before the line end counts",
       "PART(0.2, 0.3, '1', 'LS04', MIRROR\r\n)\r\n", "P",
       Ls04Record("-1 0 0 -1", false), kLibrary},
      {"words before the part name are not examined",
       "PART(0.2, 0.3, '1', DOWN, MIRROR 'LS04'\n)\n", "P",
       Ls04Record("1 0 0 -1", false), kLibrary},
      {"a part named UP is turned", "PART(0.2, 0.3, '1', 'UP'\n)\n", "P",
       Record("UP #UP", "1 1 00000001", "300 500", "#UP", "300 600", "UP",
              "300 400", "1 300 500", "0 -1 -1 0"),
       "'UP'\n4 2\n"},
      {"the words of a name count", "PART(0.2, 0.3, '1', 'A MIRROR'\n)\n", "P",
       Record("A_MIRROR #A_MIRROR", "1 1 00000001", "400 400", "#A_MIRROR",
              "400 500", "A_MIRROR", "400 300", "1 400 400", "-1 0 0 -1"),
       "'A MIRROR'\n4 2\n"},

      // Block lines.
      {"lower- and mixed-case block keywords work",
       "PART(0.2, 0.3, '1A2B', 'LS04', DOWN, MIRROR\n"
       "ref(0.1, 0.0, 'U5A')\nVaLuE(0.1, 0.2, 'LS04')\ndevice(2, 1)\n)\n",
       "P", WorkedRecord("2 1 00001A2B", "U5", "2 300 500"), kLibrary},
      {"block lines are trimmed; comments and empty lines pass",
       "PART(0.2, 0.3, '1A2B', 'LS04', DOWN, MIRROR\n"
       "# a comment\n\n   REF(0.1, 0.0, 'U5A')   \n"
       "\tVALUE(0.1, 0.2, 'LS04')\t\n  DEVICE(1, 1)\r\n)\n",
       "P", WorkedRecord("1 1 00001A2B", "U5"), kLibrary},
      {"the last REF and VALUE lines win",
       BlockPart("REF(1, 1, 'R1')\nVALUE(1, 1, 'V1')\n"
                 "REF(0.1, 0.2, 'R2')\nVALUE(0.3, 0.4, 'V2')\n"),
       "P",
       Record("LS04 R2", "1 1 00000001", "400 400", "R2", "500 700", "V2",
              "700 700", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"REF and VALUE numbers are preset to 0",
       BlockPart("REF(0.1, 'R1')\nVALUE('V1')\n"), "P",
       Record("LS04 R1", "1 1 00000001", "400 400", "R1", "500 500", "V1",
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"a REF line without a quote gives an empty reference",
       BlockPart("REF(0.1, 0.2)\n"), "P",
       Record("LS04 ", "1 1 00000001", "400 400", "", "500 700", "LS04",
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"an unclosed quote on a trimmed block line ends at the line's end",
       BlockPart("REF(0, 0, 'U1  \nVALUE(0, 0, 'V 1\n"), "P",
       Record("LS04 U1", "1 1 00000001", "400 400", "U1", "400 500", "V_1",
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"longer keywords match; arguments start after the keyword's length",
       BlockPart("REFERENCE(0.1, 0.1, 'R1')\nREFX(0.1, 0.1, 'R2')\n"
                 "VALUES 0.1, 0.1, 'V1'\n"),
       "P",
       Record("LS04 R2", "1 1 00000001", "400 400", "R2", "400 500", "V1",
              "500 400", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"other block lines are ignored",
       BlockPart("PIN(1, 'A')\nWIRE(0.1, 0.2, 0.3, 0.2)\nRE(1, 1, 'x')\n"
                 "END()\n"),
       "P", BlockRecord("#LS04"), kLibrary},

      // Defaults, the unit letter and the "DEVICE" line.
      {"default fields without DEVICE flag", BlockPart("DEVICE(1, 0)\n"), "P",
       BlockRecord("#LS04"), kLibrary},
      {"the default reference loses its last character",
       BlockPart("DEVICE(1, 1)\n"), "P", BlockRecord("#LS0"), kLibrary},
      {"no DEVICE line: unit 1, flag 0", BlockPart("REF(0, 0, 'U5A')\n"), "P",
       BlockRecord("U5A"), kLibrary},
      {"a negative flag is set", BlockPart("REF(0, 0, 'U5A')\nDEVICE(3, -1)\n"),
       "P", BlockRecord("U5", "3"), kLibrary},
      {"a one-character reference becomes empty",
       BlockPart("REF(0, 0, 'U')\nDEVICE(1, 1)\n"), "P", BlockRecord(""),
       kLibrary},
      {"the letter goes before spaces become underscores",
       BlockPart("REF(0, 0, 'U5 A')\nDEVICE(1, 1)\n"), "P", BlockRecord("U5_"),
       kLibrary},
      {"DEVICE with its first number only keeps the earlier flag",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(3, 1)\nDEVICE(4)\n"), "P",
       BlockRecord("U5", "4"), kLibrary},
      {"DEVICE with its first number only, no earlier flag",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(5)\n"), "P", BlockRecord("U5A", "5"),
       kLibrary},
      {"a later DEVICE line clears the flag",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(2, 1)\nDEVICE(7, 0)\n"), "P",
       BlockRecord("U5A", "7"), kLibrary},
      {"DEVICE without a first number keeps both",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(2, 1)\nDEVICE(, 0)\nDEVICE(x)\n"),
       "P", BlockRecord("U5", "2"), kLibrary},

      // Bare keywords: empty arguments, never read past the line.
      {"a bare REF line empties the reference and its offset",
       BlockPart("REF(0.1, 0.2, 'U5A')\nREF   \n"), "P",
       Record("LS04 ", "1 1 00000001", "400 400", "", "400 500", "LS04",
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"a bare VALUE line empties the value and its offset",
       BlockPart("VALUE(0.1, 0.2, 'V')\nVALUE\n"), "P",
       Record("LS04 #LS04", "1 1 00000001", "400 400", "#LS04", "400 500", "",
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"a bare DEVICE line keeps both numbers",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(6, 1)\nDEVICE \t\n"), "P",
       BlockRecord("U5", "6"), kLibrary},
      {"a bare DEVICE line alone keeps the defaults",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE\n"), "P", BlockRecord("U5A"),
       kLibrary},
      {"a bare REF as the file's last line, without line end",
       "PART(0.2, 0.3, '1', 'LS04'\nVALUE(0, 0, 'V')\nREF", "P",
       Record("LS04 ", "1 1 00000001", "400 400", "", "400 500", "V", "400 300",
              "1 400 400", "1 0 0 -1"),
       kLibrary},
      {"a DEVICE( as the file's last line",
       "PART(0.2, 0.3, '1', 'LS04'\nDEVICE(", "P", BlockRecord("#LS04"),
       kLibrary},

      // The end of the block.
      {"a closing line with blanks in front, then the next record",
       BlockPart("REF(0, 0, 'U1')\n") + "WIRE(0.1, 0.2, 0.3, 0.2)\n" +
           "PART(0.2, 0.3, '1', 'LS04'\n  )\n" + "WIRE(0.1, 0.2, 0.3, 0.2)\n" +
           "PART(0.2, 0.3, '1', 'LS04'\n\t)junk\n" + "END()\n",
       "PWPWP",
       BlockRecord("U1") + "Wire Wire L\n    100 200 300 200\n" +
           BlockRecord("#LS04") + "Wire Wire L\n    100 200 300 200\n" +
           BlockRecord("#LS04"),
       kLibrary},
      {"a block without closing line swallows records up to the end",
       "PART(0.2, 0.3, '1', 'LS04'\nREF(0, 0, 'U1')\n"
       "WIRE(0.1, 0.2, 0.3, 0.2)\nEND()\nPART(0, 0, '2', 'X'\n"
       "REF(0, 0, 'U2')\n",
       "P", BlockRecord("U2"), kLibrary},
      {"a block without closing line ends at the next closing line",
       "PART(0.2, 0.3, '1', 'LS04'\nWIRE(0.1, 0.2, 0.3, 0.2)\nEND()\n"
       ")\nWIRE(0.1, 0.2, 0.3, 0.2)\n",
       "PW", BlockRecord("#LS04") + "Wire Wire L\n    100 200 300 200\n",
       kLibrary},
      {"CR LF lines",
       "PART(0.2, 0.3, '1A2B', 'LS04', DOWN, MIRROR\r\n"
       "REF(0.1, 0.0, 'U5A')\r\nVALUE(0.1, 0.2, 'LS04')\r\n"
       "DEVICE(1, 1)\r\n)\r\n",
       "P", WorkedRecord("1 1 00001A2B", "U5"), "'LS04'\r\n4 2\r\n"},

      // Spaces become underscores after the lookup.
      {"a name with a space is looked up as written",
       "PART(0.2, 0.3, '1', 'CAP NP'\nREF(0, 0, 'C 1')\n"
       "VALUE(0, 0, '10 uF')\n)\n",
       "P",
       Record("CAP_NP C_1", "1 1 00000001", "400 400", "C_1", "400 500",
              "10_uF", "400 300", "1 400 400", "1 0 0 -1"),
       "'CAP NP'\n4 2\n"},
      {"a name with a space is not found under underscores",
       "PART(0.2, 0.3, '1', 'CAP NP'\n)\n", "P\ncomp CAP NP non trouve\n",
       Record("CAP_NP #CAP_NP", "1 1 00000001", "200 300", "#CAP_NP", "200 400",
              "CAP_NP", "200 200", "1 200 300", "1 0 0 -1"),
       "'CAP_NP'\n4 2\n"},
      {"tabs are not replaced", "PART(0.2, 0.3, '1', 'CAP\tNP'\n)\n", "P",
       Record("CAP\tNP #CAP\tNP", "1 1 00000001", "400 400", "#CAP\tNP",
              "400 500", "CAP\tNP", "400 300", "1 400 400", "1 0 0 -1"),
       "'CAP\tNP'\n4 2\n"},

      // The lookup: failures, and the same name twice.
      {"conversion goes on after a failed lookup",
       "PART(0.2, 0.3, '1', 'MISSING', DOWN\n)\n" + Ls04Part(", DOWN"),
       "P\ncomp MISSING non trouve\nP",
       Record("MISSING #MISSING", "1 1 00000001", "200 300", "#MISSING",
              "200 400", "MISSING", "200 200", "1 200 300", "0 1 1 0") +
           Ls04Record("0 1 1 0", true),
       kLibrary},
      {"two parts of the same name get the same size",
       Ls04Part("") + Ls04Part(""), "PP",
       Ls04Record("1 0 0 -1", false) + Ls04Record("1 0 0 -1", false), kLibrary},
      {"a doubled quote in the name", "PART(0.2, 0.3, '1', 'it''s'\n)\n", "P",
       Record("it's #it's", "1 1 00000001", "400 400", "#it's", "400 500",
              "it's", "400 300", "1 400 400", "1 0 0 -1"),
       "'it's'\n4 2\n"},
      {"an unclosed name on the first line keeps its line end",
       "PART(0.2, 0.3, '1', 'LS04\n)\n", "P\ncomp LS04\n non trouve\n",
       Record("LS04\n #LS04\n", "1 1 00000001", "200 300", "#LS04\n", "200 400",
              "LS04\n", "200 200", "1 200 300", "1 0 0 -1"),
       kLibrary},
      {"negative sizes move the other way", Ls04Part(", UP"), "P",
       Record("LS04 #LS04", "1 1 00000001", "-100 100", "#LS04", "-100 200",
              "LS04", "-100 0", "1 -100 100", "0 -1 -1 0"),
       "'LS04'\n-4 -6\n"},

      // Time stamps: read with "%lX", written as eight digits.
      {"stamp in lower case", StampPart("1a2b"), "P", StampRecord("00001A2B"),
       kLibrary},
      {"stamp of eight digits", StampPart("DEADBEEF"), "P",
       StampRecord("DEADBEEF"), kLibrary},
      {"stamp with 0x and blanks", StampPart(" 0x7f"), "P",
       StampRecord("0000007F"), kLibrary},
      {"stamp stops at a non-hexadecimal character", StampPart("12G4"), "P",
       StampRecord("00000012"), kLibrary},
      {"stamp DOWN reads D and turns nothing", StampPart("DOWN"), "P",
       StampRecord("0000000D"), kLibrary},
      {"stamp without a number is 0", StampPart("ZZ"), "P",
       StampRecord("00000000"), kLibrary},
      {"empty stamp is 0", StampPart(""), "P", StampRecord("00000000"),
       kLibrary},
      {"stamp -1", StampPart("-1"), "P", StampRecord("FFFFFFFF"), kLibrary},
      {"stamp -2", StampPart("-2"), "P", StampRecord("FFFFFFFE"), kLibrary},
      {"stamp +10", StampPart("+10"), "P", StampRecord("00000010"), kLibrary},
      {"stamp of nine digits keeps the low 32 bits", StampPart("123456789"),
       "P", StampRecord("23456789"), kLibrary},
      {"stamp of 33 bits", StampPart("100000000"), "P", StampRecord("00000000"),
       kLibrary},
      {"stamp of sixteen digits", StampPart("FEDCBA9876543210"), "P",
       StampRecord("76543210"), kLibrary},
      {"stamp past 64 bits saturates", StampPart("123456789ABCDEF012"), "P",
       StampRecord("FFFFFFFF"), kLibrary},
      {"stamp far past 64 bits, negative", StampPart("-123456789ABCDEF0123"),
       "P", StampRecord("FFFFFFFF"), kLibrary},
      {"no quoted text at all", "PART(0.2, 0.3\n)\n", "P\ncomp  non trouve\n",
       Record(" #", "1 1 00000000", "200 300", "#", "200 400", "", "200 200",
              "1 200 300", "1 0 0 -1"),
       kLibrary},

      // Missing numbers on the first line read 0 and are still moved.
      {"first line without numbers", "PART('1', 'LS04'\n)\n", "P",
       Record("LS04 #LS04", "1 1 00000001", "200 100", "#LS04", "200 200",
              "LS04", "200 0", "1 200 100", "1 0 0 -1"),
       kLibrary},
      {"first line with one number", "PART(0.2, '1', 'LS04', DOWN\n)\n", "P",
       Record("LS04 #LS04", "1 1 00000001", "300 200", "#LS04", "300 300",
              "LS04", "300 100", "1 300 200", "0 1 1 0"),
       kLibrary},
      {"a blank before the comma stops the numbers",
       "PART(0.2 , 0.3, '1', 'LS04'\n)\n", "P",
       Record("LS04 #LS04", "1 1 00000001", "400 100", "#LS04", "400 200",
              "LS04", "400 0", "1 400 100", "1 0 0 -1"),
       kLibrary},
      {"a bare PART line", "PART\n)\n", "P\ncomp  non trouve\n",
       Record(" #", "1 1 00000000", "0 0", "#", "0 100", "", "0 -100", "1 0 0",
              "1 0 0 -1"),
       kLibrary},
      {"a bare PART line at the end of the file", "PART",
       "P\ncomp  non trouve\n",
       Record(" #", "1 1 00000000", "0 0", "#", "0 100", "", "0 -100", "1 0 0",
              "1 0 0 -1"),
       kLibrary},

      // The full 255 characters: the default reference holds 256.
      {"a 255-character name", "PART(0, 0, '1', '" + k255 + "'\n)\n", "P",
       Record(k255 + " #" + k255, "1 1 00000001", "200 100", "#" + k255,
              "200 200", k255, "200 0", "1 200 100", "1 0 0 -1"),
       "'" + k255 + "'\n4 2\n"},
      {"a longer name is cut to 255 characters",
       "PART(0, 0, '1', '" + k255 + "XYZ', DOWN\n)\n", "P",
       Record(k255 + " #" + k255, "1 1 00000001", "100 200", "#" + k255,
              "100 300", k255, "100 100", "1 100 200", "0 1 1 0"),
       "'" + k255 + "'\n4 2\n"},
      {"the default 256-character reference loses its last character",
       "PART(0, 0, '1', '" + k255 + "'\nDEVICE(1, 1)\n)\n",
       "P\ncomp " + k255 + " non trouve\n",
       Record(k255 + " #" + k255.substr(1), "1 1 00000001", "0 0",
              "#" + k255.substr(1), "0 100", k255, "0 -100", "1 0 0",
              "1 0 0 -1")},
      {"longer REF and VALUE texts are cut to 255 characters",
       BlockPart("REF(0, 0, '" + k255 + "R')\nVALUE(0, 0, '" + k255 + "V')\n"),
       "P",
       Record("LS04 " + k255, "1 1 00000001", "400 400", k255, "400 500", k255,
              "400 300", "1 400 400", "1 0 0 -1"),
       kLibrary},

      // Saturation to the 32-bit range.
      {"huge positions saturate, and so do the sums",
       "PART(3e6, 3e6, '1', 'LS04'\nREF(0.1, 0.1, 'R')\n"
       "VALUE(-0.1, -0.1, 'V')\n)\n",
       "P",
       Record("LS04 R", "1 1 00000001", "2147483647 2147483647", "R",
              "2147483647 2147483647", "V", "2147483548 2147483448",
              "1 2147483647 2147483647", "1 0 0 -1"),
       kLibrary},
      {"huge negative positions saturate",
       "PART(-3e6, -1e30, '1', 'MISSING'\nREF(-0.1, -0.1, 'R')\n)\n",
       "P\ncomp MISSING non trouve\n",
       Record("MISSING R", "1 1 00000001", "-2147483648 -2147483648", "R",
              "-2147483648 -2147483647", "MISSING", "-2147483648 -2147483648",
              "1 -2147483648 -2147483648", "1 0 0 -1"),
       kLibrary},
      {"a huge half size saturates the position",
       "PART(2147483, -2147483, '1', 'BIG'\n)\n", "P",
       Record("BIG #BIG", "1 1 00000001", "2147483647 -2147483648", "#BIG",
              "2147483647 -2147483548", "BIG", "2147483647 -2147483648",
              "1 2147483647 -2147483648", "1 0 0 -1"),
       "'BIG'\n99999999999 -99999999999\n"},
      {"a huge unit number saturates",
       BlockPart("DEVICE(99999999999, 0)\n") +
           BlockPart("DEVICE(-99999999999, 0)\n") +
           BlockPart("DEVICE(999999999999999999999999, 0)\n"),
       "PPP",
       BlockRecord("#LS04", "2147483647") +
           BlockRecord("#LS04", "-2147483648") +
           BlockRecord("#LS04", "2147483647"),
       kLibrary},
      {"a flag past 32 bits is set",
       BlockPart("REF(0, 0, 'U5A')\nDEVICE(1, 4294967296)\n"), "P",
       BlockRecord("U5"), kLibrary},
      {"not-a-number positions", "PART(nan, inf, '1', 'MISSING'\n)\n",
       "P\ncomp MISSING non trouve\n",
       Record("MISSING #MISSING", "1 1 00000001", "0 2147483647", "#MISSING",
              "0 2147483647", "MISSING", "0 2147483547", "1 0 2147483647",
              "1 0 0 -1"),
       kLibrary},
  };
  // The table is a static local, built once at the first call and kept until the program ends, so
  // the returned reference stays valid for the caller.
  return cases;
}

// The whole table runs as a single test, so a test filter selects all of its rows or none.
// `PartCases` is first called here in the body, by which time `k255` and the other namespace
// constants have been set up.
TEST(Part, ConvertsEachCaseOfTheTable) { ExpectConversions(PartCases()); }

}  // namespace
