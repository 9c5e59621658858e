// Line and text utilities, out-of-range numbers included: the six
// routines every converter shares and the helpers beside them
// (text/line_reader.h, text/words.h, text/quotes.h, text/numbers.h), tested
// directly against the library.
#include <gtest/gtest.h>

#include <cfloat>
#include <climits>
#include <cmath>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "random.h"
#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/quotes.h"
#include "text/words.h"

namespace plancopy {
namespace {

// ---------------------------------------------------------------- GetLine

// A temporary file holding `content`, rewound; closed when the test ends.
class TempFile {
 public:
  explicit TempFile(const std::string& content) : stream_(std::tmpfile()) {
    if (stream_ == nullptr) return;
    std::fwrite(content.data(), 1, content.size(), stream_);
    std::rewind(stream_);
  }
  ~TempFile() {
    if (stream_ != nullptr) std::fclose(stream_);
  }
  TempFile(const TempFile&) = delete;
  TempFile& operator=(const TempFile&) = delete;
  std::FILE* get() const { return stream_; }

 private:
  std::FILE* stream_;
};

// Every line GetLine returns for `content`, in order, up to the end.
std::vector<std::string> AllLines(const std::string& content) {
  TempFile file(content);
  EXPECT_NE(file.get(), nullptr);
  std::vector<std::string> lines;
  if (file.get() == nullptr) return lines;
  LineReader reader(file.get());
  char line[kLineSize];
  for (char* got; (got = GetLine(reader, line, kLineSize)) != nullptr;) {
    EXPECT_EQ(got, line);  // the result is the buffer itself
    lines.emplace_back(got);
  }
  return lines;
}

using Lines = std::vector<std::string>;

TEST(GetLine, ReturnsTheFirstSignificantLineWithItsLeadingBlanks) {
  EXPECT_EQ(AllLines("# note\n\n  WIRE(1.0, 2.0, 3.0, 2.0)\n"),
            Lines({"  WIRE(1.0, 2.0, 3.0, 2.0)\n"}));
}

TEST(GetLine, PassesOverCommentsLineEndsAndZeroBytesOnlyAtTheFirstCharacter) {
  const std::string content =
      std::string("#comment\n") + "\r\n" + "\n" + std::string("\0zero\n", 6) +
      "  # not a comment\n" + "   \n" + "\tTAB\n" + "a#b\n" + "x\r\n";
  EXPECT_EQ(AllLines(content), Lines({"  # not a comment\n", "   \n", "\tTAB\n",
                                      "a#b\n", "x\r\n"}));
}

TEST(GetLine, LastLineWithoutLineEndAndEndOfFile) {
  EXPECT_EQ(AllLines("WIRE(1, 2, 3, 4)\nEND()"),
            Lines({"WIRE(1, 2, 3, 4)\n", "END()"}));
  EXPECT_EQ(AllLines(""), Lines());
  EXPECT_EQ(AllLines("# only\n\n\r\n#"), Lines());
}

TEST(GetLine, EndOfFileReturnsNothingAgain) {
  TempFile file("A\n");
  ASSERT_NE(file.get(), nullptr);
  LineReader reader(file.get());
  char line[kLineSize];
  ASSERT_NE(GetLine(reader, line, kLineSize), nullptr);
  EXPECT_STREQ(line, "A\n");
  EXPECT_EQ(GetLine(reader, line, kLineSize), nullptr);
  EXPECT_EQ(GetLine(reader, line, kLineSize), nullptr);
}

TEST(GetLine, LongLineArrivesInPiecesOfAtMost1023Characters) {
  const std::string a1023(1023, 'A');
  // 1500 characters: one piece of 1023, then 477 with the line end.
  EXPECT_EQ(
      AllLines(std::string(1500, 'B') + "\nNEXT\n"),
      Lines({std::string(1023, 'B'), std::string(477, 'B') + "\n", "NEXT\n"}));
  // Exactly 1023 characters: the line end alone is the second piece, and it
  // is not significant.
  EXPECT_EQ(AllLines(a1023 + "\nNEXT\n"), Lines({a1023, "NEXT\n"}));
  // 1022 characters and the line end fit in one piece.
  EXPECT_EQ(AllLines(std::string(1022, 'C') + "\n"),
            Lines({std::string(1022, 'C') + "\n"}));
  // Every piece is a line of its own: a piece beginning with "#" is a
  // comment, one beginning with a keyword is returned like any line.
  EXPECT_EQ(AllLines(a1023 + "#tail\n" + a1023 + "WIRE(1)\n"),
            Lines({a1023, a1023, "WIRE(1)\n"}));
  // A line of 2500 characters arrives as 1023, 1023 and 454 with line end.
  EXPECT_EQ(AllLines(std::string(2500, 'D') + "\n"),
            Lines({std::string(1023, 'D'), std::string(1023, 'D'),
                   std::string(454, 'D') + "\n"}));
}

// Lines of every length, many across the ends of the reader's read-ahead,
// come in the pieces fgets cuts: random text with long lines, comments,
// zero bytes and lone carriage returns, over a quarter of a megabyte.
TEST(GetLine, CutsThePiecesFgetsCutsWhereverTheyLie) {
  Random random(7);
  std::string content;
  while (content.size() < (1 << 18)) {
    const int length = random.OneIn(8) ? random.Below(3000) : random.Below(60);
    for (int i = 0; i < length; ++i) content += random.PickChar("aZ #\r\t'");
    if (random.OneIn(50)) content += '\0';
    content += '\n';
  }
  content += "LAST";  // no line end
  TempFile file(content);
  ASSERT_NE(file.get(), nullptr);
  Lines expected;
  for (char piece[kLineSize];
       std::fgets(piece, sizeof piece, file.get()) != nullptr;) {
    const char first = piece[0];
    if (first != '#' && first != '\n' && first != '\r' && first != '\0') {
      expected.emplace_back(piece);
    }
  }
  EXPECT_EQ(AllLines(content), expected);
}

// Passing over the pieces that do not start with a quote, at random points
// between reads, loses no piece that does and cuts every later piece where
// fgets cuts it: pieces of long lines, and lines across the read-ahead's end.
TEST(LineReader, PassesOverPiecesAsIfEachHadBeenRead) {
  Random random(11);
  std::string content = "\xEF\xBB\xBF'first\n";
  while (content.size() < (1 << 18)) {
    const int length = random.OneIn(8) ? random.Below(3000) : random.Below(30);
    for (int i = 0; i < length; ++i) content += random.PickChar("a'Z \r");
    content += '\n';
  }
  TempFile ours(content), theirs(content);
  ASSERT_NE(ours.get(), nullptr);
  ASSERT_NE(theirs.get(), nullptr);
  Lines expected;
  for (char piece[kLineSize];
       std::fgets(piece, sizeof piece, theirs.get()) != nullptr;) {
    expected.emplace_back(piece);
  }
  expected.front().erase(0, 3);  // the byte order mark
  LineReader reader(ours.get());
  std::size_t next = 0;  // in expected
  std::size_t length = 0;
  for (const char* piece;; ++next) {
    const bool passOver = random.OneIn(2);
    if (passOver) reader.PassOverPiecesNotStartingWith('\'', kLineSize - 1);
    if ((piece = reader.NextPiece(kLineSize - 1, &length)) == nullptr) break;
    const std::string got(piece, length);
    // The pieces passed over are the ones skipped here.
    while (passOver && next < expected.size() && expected[next] != got &&
           expected[next][0] != '\'') {
      ++next;
    }
    ASSERT_LT(next, expected.size());
    ASSERT_EQ(got, expected[next]) << "piece " << next;
  }
  EXPECT_EQ(next, expected.size());
}

// Pieces of any size, larger than the read-ahead too, end where fgets ends
// them.
TEST(ReadPiece, CutsWhereFgetsCutsAtAnySize) {
  const std::string content =
      std::string(150000, 'L') + "\nX\n" + std::string(70000, 'M') + "\n";
  for (int size : {2, 1024, 65536, 65537, 70000, 200000}) {
    TempFile ours(content), theirs(content);
    ASSERT_NE(ours.get(), nullptr);
    ASSERT_NE(theirs.get(), nullptr);
    LineReader reader(ours.get());
    std::vector<char> piece(static_cast<std::size_t>(size));
    Lines got, expected;
    while (reader.ReadPiece(piece.data(), size) != nullptr) {
      got.emplace_back(piece.data());
    }
    while (std::fgets(piece.data(), size, theirs.get()) != nullptr) {
      expected.emplace_back(piece.data());
    }
    EXPECT_EQ(got, expected) << "pieces of at most " << size - 1;
  }
}

// A byte order mark is dropped only at the very start of the file, and the
// first piece counts from after it. Bytes that only begin a mark are the
// line's, as are zero bytes among them.
TEST(GetLine, SkipsAByteOrderMarkAtTheStartOnly) {
  const std::string mark = "\xEF\xBB\xBF";
  const std::string a1023(1023, 'A');
  struct Case {
    const char* name;
    std::string content;
    Lines lines;
  };
  const Case cases[] = {
      {"before the first line", mark + "WIRE\nX\n", {"WIRE\n", "X\n"}},
      {"before a comment", mark + "# note\nX\n", {"X\n"}},
      {"the whole file", mark, {}},
      {"before a line end only", mark + "\n", {}},
      {"twice", mark + mark + "X", {mark + "X"}},
      {"on a later line", "X\n" + mark + "Y\n", {"X\n", mark + "Y\n"}},
      {"the first piece counts from after it",
       mark + a1023 + "TAIL\n",
       {a1023, "TAIL\n"}},
      {"two bytes of it", "\xEF\xBB", {"\xEF\xBB"}},
      {"two bytes and a line end", "\xEF\xBB\nX\n", {"\xEF\xBB\n", "X\n"}},
      {"a first byte alone on its line", "\xEF\n", {"\xEF\n"}},
      {"another third byte", "\xEF\xBBX\n", {"\xEF\xBBX\n"}},
      {"a zero byte first", std::string("\0WIRE\nX\n", 8), {"X\n"}},
      {"a zero byte after the mark",
       mark + std::string("\0WIRE\nX\n", 8),
       {"X\n"}},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(AllLines(test.content), test.lines);
  }
}

// Once a reader sharing the failure has failed, no reader reads any more.
TEST(GetLine, ReadersSharingAFailureStopTogether) {
  TempFile drawing("A\nB\n"), library("'X'\n1 1\n");
  ASSERT_NE(drawing.get(), nullptr);
  ASSERT_NE(library.get(), nullptr);
  ReadFailure failure;
  LineReader source(drawing.get()), parts(library.get());
  source.ShareFailure(failure);
  parts.ShareFailure(failure);
  char line[kLineSize];
  ASSERT_NE(GetLine(source, line, kLineSize), nullptr);
  failure.happened = true;  // as a failed read of the library leaves it
  EXPECT_EQ(GetLine(source, line, kLineSize), nullptr);
  EXPECT_EQ(GetLine(parts, line, kLineSize), nullptr);
  EXPECT_TRUE(source.Stopped());
  EXPECT_EQ(source.Error(), 0);  // it was not this stream that failed
}

// --------------------------------------------------------------- StrPurge

TEST(StrPurge, TrimsTrailingBlanksAndKeepsLeadingOnesInTheBuffer) {
  char text[] = "  REF(1.0, 2.0, 'U1')  \n";
  char* first = StrPurge(text);
  EXPECT_EQ(first, text + 2);
  EXPECT_STREQ(first, "REF(1.0, 2.0, 'U1')");
  EXPECT_EQ(text[0], ' ');
  EXPECT_EQ(text[1], ' ');
}

TEST(StrPurge, BytesFrom0x80AreBlanksAnd0x7FIsNot) {
  char latin[] = "caf\xE9";
  EXPECT_STREQ(StrPurge(latin), "caf");
  char high[] = "\xA0\xFFx\x80";
  char* first = StrPurge(high);
  EXPECT_EQ(first, high + 2);
  EXPECT_STREQ(first, "x");
  char del[] =
      "\x7F"
      "a\x7F";
  EXPECT_EQ(StrPurge(del), del);
  EXPECT_STREQ(del,
               "\x7F"
               "a\x7F");
  char controls[] =
      "\x01\x1F"
      "a b\t\r\n\x01";
  EXPECT_STREQ(StrPurge(controls), "a b");
}

TEST(StrPurge, BlanksOnlyAndEmptyGiveAnEmptyResult) {
  char blanks[] = " \t\r\n\xE9 ";
  char* first = StrPurge(blanks);
  EXPECT_STREQ(first, "");
  EXPECT_EQ(first, blanks + std::strlen(" \t\r\n\xE9 "));
  char empty[] = "";
  EXPECT_EQ(StrPurge(empty), empty);
  EXPECT_STREQ(empty, "");
  char plain[] = ")";
  EXPECT_EQ(StrPurge(plain), plain);
  EXPECT_STREQ(plain, ")");
}

// ------------------------------------------------------ ReadDelimitedText

std::string Delimited(const std::string& source, std::size_t limit = 250) {
  std::vector<char> destination(limit + 16, 'Z');
  ReadDelimitedText(destination.data(), source.c_str(), limit);
  std::string result(destination.data());
  // Nothing is written past the zero that ends at most limit - 1 characters.
  EXPECT_LE(result.size(), static_cast<std::size_t>(limit - 1));
  for (std::size_t i = result.size() + 1; i < destination.size(); ++i)
    EXPECT_EQ(destination[i], 'Z') << "written at " << i;
  return result;
}

TEST(ReadDelimitedText, ExtractsTheFirstQuotedText) {
  EXPECT_EQ(Delimited("(1.0, 2.0, 'R1')"), "R1");
  EXPECT_EQ(Delimited("'it''s'"), "it's");
  EXPECT_EQ(Delimited("no quote here"), "");
  EXPECT_EQ(Delimited(""), "");
  EXPECT_EQ(Delimited("'a' 'b'"), "a");
  EXPECT_EQ(Delimited("''"), "");
  EXPECT_EQ(Delimited("''''"), "'");
  EXPECT_EQ(Delimited("'a'''"), "a'");
  EXPECT_EQ(Delimited("x 'Hello world')\n"), "Hello world");
}

TEST(ReadDelimitedText, MissingClosingQuoteRunsToTheEndLineEndIncluded) {
  EXPECT_EQ(Delimited("(1, 2, 'abc)\n"), "abc)\n");
  EXPECT_EQ(Delimited("'abc\r\n"), "abc\r\n");
  EXPECT_EQ(Delimited("'"), "");
}

TEST(ReadDelimitedText, CutsAtLimitMinusOneCharacters) {
  const std::string long300(300, 'x');
  EXPECT_EQ(Delimited("'" + long300 + "'", 250), std::string(249, 'x'));
  EXPECT_EQ(Delimited("'" + long300 + "'", 256), std::string(255, 'x'));
  EXPECT_EQ(Delimited("'" + std::string(249, 'y') + "'", 250),
            std::string(249, 'y'));
  EXPECT_EQ(Delimited("'" + std::string(250, 'y'), 250), std::string(249, 'y'));
  // A doubled quote counts as one copied character.
  EXPECT_EQ(Delimited("'a''bc'", 3), "a'");
  EXPECT_EQ(Delimited("'ab''c'", 3), "ab");
  EXPECT_EQ(Delimited("'a''''b'", 5), "a''b");
  EXPECT_EQ(Delimited("'''a'''", 4), "'a'");
  EXPECT_EQ(Delimited("'a''", 4), "a'");
  EXPECT_EQ(Delimited("'abc'", 1), "");
}

// ------------------------------------------------------------- SkipQuotes

TEST(SkipQuotes, FindsTheNthQuoteOrTheEnd) {
  const char* two = "'a' 'b' c";
  EXPECT_EQ(SkipQuotes(two, 3), two + 4);
  EXPECT_EQ(SkipQuotes(two, 1), two);
  EXPECT_EQ(SkipQuotes(two, 2), two + 2);
  EXPECT_EQ(SkipQuotes(two, 4), two + 6);
  EXPECT_EQ(SkipQuotes(two, 5), two + std::strlen(two));
  const char* one = "'a'";
  EXPECT_EQ(SkipQuotes(one, 3), one + 3);
  const char* none = "no quote";
  EXPECT_EQ(SkipQuotes(none, 1), none + 8);
  const char* empty = "";
  EXPECT_EQ(SkipQuotes(empty, 2), empty);
  // With n = 3, ReadDelimitedText takes the second text.
  const char* record = "0.2, 0.3, '1A2B', 'LS04', DOWN\n";
  char name[250];
  ReadDelimitedText(name, SkipQuotes(record, 3), 250);
  EXPECT_STREQ(name, "LS04");
  EXPECT_STREQ(SkipQuotes(record, 2), "', 'LS04', DOWN\n");
}

// Inside a text a doubled quote is text: the n-th quote is counted among
// those that open and close texts, where ReadDelimitedText finds them.
TEST(SkipQuotes, ADoubledQuoteInsideATextIsNotCounted) {
  const char* sheet = "0.1, 0.1, 0.4, 0.3, 'it''s', 'cpu.sch'";
  EXPECT_STREQ(SkipQuotes(sheet, 2), "', 'cpu.sch'");
  EXPECT_STREQ(SkipQuotes(sheet, 3), "'cpu.sch'");
  char second[250];
  ReadDelimitedText(second, SkipQuotes(sheet, 3), sizeof second);
  EXPECT_STREQ(second, "cpu.sch");
  // Two quotes that open a text and close it at once: an empty text.
  EXPECT_STREQ(SkipQuotes("'', 'b'", 3), "'b'");
  // A text that holds only a quote, written as two.
  EXPECT_STREQ(SkipQuotes("'''', 'b'", 2), "', 'b'");
  EXPECT_STREQ(SkipQuotes("'''', 'b'", 3), "'b'");
  // An unclosed text ending in a doubled quote holds the rest.
  const char* unclosed = "'a'' b";
  EXPECT_EQ(SkipQuotes(unclosed, 2), unclosed + std::strlen(unclosed));
}

// ----------------------------------------------------------- ChangeSpaces

TEST(ChangeSpaces, ReplacesOnlySpaces) {
  char name[] = "74LS 00 A";
  ChangeSpaces(name, '_');
  EXPECT_STREQ(name, "74LS_00_A");
  char others[] = "a\tb  c\xA0\n";
  ChangeSpaces(others, '_');
  EXPECT_STREQ(others, "a\tb__c\xA0\n");
  char empty[] = "";
  ChangeSpaces(empty, '_');
  EXPECT_STREQ(empty, "");
}

// ------------------------------------------------------------ ScaleCoord

struct Scaled {
  float source;
  int result;
};

TEST(ScaleCoord, WorkedValues) {
  const Scaled table[] = {
      {0.25f, 250},
      {0.1f, 100},
      {0.0004f, 0},
      {0.0005f, 1},
      {0.0025f, 2},
      {0.2005f, 200},
      {0.3005f, 301},
      {-0.0004f, 0},
      {-0.0016f, -1},
      {-0.25f, -249},
      {-0.5f, -499},
      {-0.0011f, 0},
      {-0.0021f, -1},
      {0.0625f, 63},
      {-0.0625f, -62},
      // From the rules beside the table, and other in-range values.
      {0.0f, 0},
      {-0.0f, 0},
      {1.0f, 1000},
      {-1.0f, -999},
      {0.5f, 500},
      {2.0f, 2000},
      {-2.0f, -1999},
      {1000.0f, 1000000},
  };
  for (const Scaled& value : table)
    EXPECT_EQ(ScaleCoord(value.source), value.result)
        << "source " << value.source;
}

TEST(ScaleCoord, OutOfRangeSaturatesAndNanGivesZero) {
  const float inf = std::numeric_limits<float>::infinity();
  const Scaled table[] = {
      {1e30f, INT_MAX},
      {-1e30f, INT_MIN},
      {FLT_MAX, INT_MAX},
      {-FLT_MAX, INT_MIN},
      {inf, INT_MAX},
      {-inf, INT_MIN},
      {1e10f, INT_MAX},
      {-1e10f, INT_MIN},
      // At the 32-bit edge, floats are 0.25 apart.
      {2147483.5f, 2147483500},
      {2147483.75f, INT_MAX},
      {-2147483.5f, -2147483499},
      {-2147483.75f, INT_MIN},
      {2147484.0f, INT_MAX},
      {-2147484.0f, INT_MIN},
  };
  for (const Scaled& value : table)
    EXPECT_EQ(ScaleCoord(value.source), value.result)
        << "source " << value.source;
  EXPECT_EQ(ScaleCoord(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ScaleCoord(-std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(ScaleCoord(std::nanf("1")), 0);
}

// ------------------------------------------------------------- ClampToInt

TEST(ClampToInt, SaturatesToThe32BitRange) {
  EXPECT_EQ(ClampToInt(0), 0);
  EXPECT_EQ(ClampToInt(-5), -5);
  EXPECT_EQ(ClampToInt(INT_MAX), INT_MAX);
  EXPECT_EQ(ClampToInt(INT_MIN), INT_MIN);
  EXPECT_EQ(ClampToInt(INT_MAX + 1LL), INT_MAX);
  EXPECT_EQ(ClampToInt(INT_MIN - 1LL), INT_MIN);
  EXPECT_EQ(ClampToInt(INT_MIN - 100LL), INT_MIN);
  EXPECT_EQ(ClampToInt(60LL * INT_MAX), INT_MAX);
  EXPECT_EQ(ClampToInt(60LL * INT_MIN), INT_MIN);
  EXPECT_EQ(ClampToInt(LLONG_MAX), INT_MAX);
  EXPECT_EQ(ClampToInt(LLONG_MIN), INT_MIN);
}

// ------------------------------------------- StartsWithNoCase/EqualsNoCase

TEST(NoCase, StartsWithFoldsOnlyAToZOverThePrefixLength) {
  EXPECT_TRUE(StartsWithNoCase("WIRE(1)", "WIRE"));
  EXPECT_TRUE(StartsWithNoCase("wire(1)", "WIRE"));
  EXPECT_TRUE(StartsWithNoCase("WiRe", "wIrE"));
  EXPECT_TRUE(StartsWithNoCase("BUSES", "BUS"));
  EXPECT_TRUE(StartsWithNoCase("end()", "END()"));
  EXPECT_TRUE(StartsWithNoCase("anything", ""));
  EXPECT_TRUE(StartsWithNoCase("", ""));
  EXPECT_FALSE(StartsWithNoCase("BU", "BUS"));  // stops at the text's end
  EXPECT_FALSE(StartsWithNoCase("", "BUS"));
  EXPECT_FALSE(StartsWithNoCase(" WIRE", "WIRE"));
  EXPECT_FALSE(StartsWithNoCase("END ()", "END()"));
  // Only A-Z fold: Latin-1 letters and the neighbours of the letters that
  // differ by 0x20 as well do not.
  EXPECT_FALSE(StartsWithNoCase("\xC9", "\xE9"));
  EXPECT_FALSE(StartsWithNoCase("\xE9", "\xC9"));
  EXPECT_TRUE(StartsWithNoCase("\xC9X", "\xC9x"));
  EXPECT_FALSE(StartsWithNoCase("@", "`"));
  EXPECT_FALSE(StartsWithNoCase("[", "{"));
  EXPECT_FALSE(StartsWithNoCase("^", "~"));
}

TEST(NoCase, EqualsComparesWholeStrings) {
  EXPECT_TRUE(EqualsNoCase("Input", "INPUT"));
  EXPECT_TRUE(EqualsNoCase("input", "INPUT"));
  EXPECT_TRUE(EqualsNoCase("", ""));
  EXPECT_FALSE(EqualsNoCase("INPUTS", "INPUT"));
  EXPECT_FALSE(EqualsNoCase("INPU", "INPUT"));
  EXPECT_FALSE(EqualsNoCase("", "INPUT"));
  EXPECT_FALSE(EqualsNoCase("INPUT", ""));
  EXPECT_FALSE(EqualsNoCase("\xC9", "\xE9"));
  EXPECT_TRUE(EqualsNoCase("\xC9", "\xC9"));
  EXPECT_FALSE(EqualsNoCase("[", "{"));
}

// -------------------------------------------------------- RecordArguments

TEST(RecordArguments, StartOneCharacterPastTheKeywordAndNeverPastTheLine) {
  const char* text = "TEXT(1, 2)\n";
  EXPECT_EQ(RecordArguments(text, 4), text + 5);
  const char* other = "TEXT 1, 2";  // the separator is skipped unread
  EXPECT_EQ(RecordArguments(other, 4), other + 5);
  const char* bare = "TEXT";  // no separator: empty arguments
  EXPECT_EQ(RecordArguments(bare, 4), bare + 4);
  EXPECT_STREQ(RecordArguments(bare, 4), "");
  const char* separatorOnly = "TEXT(";
  EXPECT_EQ(RecordArguments(separatorOnly, 4), separatorOnly + 5);
  EXPECT_STREQ(RecordArguments(separatorOnly, 4), "");
  const char* shorter = "TE";
  EXPECT_EQ(RecordArguments(shorter, 4), shorter + 2);
  const char* empty = "";
  EXPECT_EQ(RecordArguments(empty, 8), empty);
  const char* end = "END()";
  EXPECT_EQ(RecordArguments(end, 5), end + 5);
}

// --------------------------------------------------------------- FindWord

TEST(FindWord, FindsEachWordInTurn) {
  const char* text = "', 'LS04', DOWN  MIRROR\n";
  const char* separators = " ,'\r\n";
  std::vector<std::string> words;
  const char* word = nullptr;
  for (std::size_t length; (length = FindWord(text, separators, &word)) > 0;
       text = word + length)
    words.emplace_back(word, length);
  EXPECT_EQ(words, (std::vector<std::string>{"LS04", "DOWN", "MIRROR"}));
  EXPECT_EQ(*word, '\0');  // the last call stops at the end of the string

  const char* none = " , '\n";
  EXPECT_EQ(FindWord(none, separators, &word), 0u);
  EXPECT_EQ(word, none + std::strlen(none));
  const char* empty = "";
  EXPECT_EQ(FindWord(empty, separators, &word), 0u);
  EXPECT_EQ(word, empty);
  const char* first = "RIGHT)";
  EXPECT_EQ(FindWord(first, " ,')\r\n", &word), 5u);
  EXPECT_EQ(word, first);
}

TEST(WordIs, MatchesWholeWordsExactly) {
  const char* text = "DOWNWARD";
  EXPECT_TRUE(WordIs(text, 4, "DOWN"));
  EXPECT_FALSE(WordIs(text, 8, "DOWN"));
  EXPECT_FALSE(WordIs("down", 4, "DOWN"));
  EXPECT_FALSE(WordIs(text, 3, "DOWN"));
}

}  // namespace
}  // namespace plancopy
