// The field reader against std::sscanf with the converters' own patterns:
// the same stored bits in every slot, for hand-picked cases (among them the
// leniencies of glibc) and for a seeded random run.
// PLANCOPY_DIFFERENTIAL_CASES sets the number of random cases (default
// kDefaultCases).
#include <gtest/gtest.h>

#include <algorithm>
#include <cfloat>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <initializer_list>
#include <iterator>
#include <string>
#include <vector>

#include "random.h"
#include "text/fields.h"
#include "text/numbers.h"

namespace {

constexpr long kDefaultCases = 50000;

// Failures of a random run stop being reported after this many.
constexpr int kMaxReportedFailures = 10;

// `text` with the bytes that do not print shown as \xNN.
std::string Visible(const char* text, std::size_t length) {
  std::string visible;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c >= 0x20 && c < 0x7F && c != '\\') {
      visible += static_cast<char>(c);
    } else {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\x%02X", c);
      visible += escaped;
    }
  }
  return visible;
}

// ----------------------------------------------------------------- scanning

// Where the scanners store. Every byte starts as a sentinel, so a slot that
// one scanner stores and the other leaves shows up in the comparison.
struct Slots {
  float floats[4];
  long longs[4];
  unsigned long hex;
  char words[2][1024];
  int coordinates[4];
};

Slots SentinelSlots() {
  Slots slots;
  std::memset(&slots, 0xA5, sizeof slots);
  return slots;
}

std::string Describe(const Slots& slots) {
  std::string description;
  char item[64];
  for (float value : slots.floats) {
    std::uint32_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    std::snprintf(item, sizeof item, " f:%08X(%a)", bits,
                  static_cast<double>(value));
    description += item;
  }
  for (long value : slots.longs) {
    std::snprintf(item, sizeof item, " l:%ld", value);
    description += item;
  }
  std::snprintf(item, sizeof item, " X:%lX", slots.hex);
  description += item;
  for (const char* word : slots.words) {
    description += " s:\"" + Visible(word, strnlen(word, 40)) + "\"";
  }
  for (int value : slots.coordinates) {
    std::snprintf(item, sizeof item, " c:%d", value);
    description += item;
  }
  return description;
}

struct ScanPattern {
  const char* format;
  void (*scanWithLibrary)(const char* text, Slots& s);
  void (*read)(const char* text, Slots& s);
};

// One pattern: the format as sscanf takes it, the slots named from `s`, and
// the same fields as the converters read them.
#define SCAN_PATTERN(format, reading, ...)                                 \
  ScanPattern {                                                            \
    format,                                                                \
        [](const char* text, Slots& s) {                                   \
          std::sscanf(text, format, __VA_ARGS__);                          \
        },                                                                 \
        [](const char* text, Slots& s) { plancopy::Fields(text) reading; } \
  }

// Coordinates against ScaleCoord of the floats sscanf stores, each field
// that sscanf did not store left as it was.
#define COORDINATE_PATTERN(format, reading, ...)                           \
  ScanPattern {                                                            \
    format,                                                                \
        [](const char* text, Slots& s) {                                   \
          float read[4];                                                   \
          const int stored = std::sscanf(text, format, __VA_ARGS__);       \
          for (int i = 0; i < stored; ++i) {                               \
            s.coordinates[i] = plancopy::ScaleCoord(read[i]);              \
          }                                                                \
        },                                                                 \
        [](const char* text, Slots& s) { plancopy::Fields(text) reading; } \
  }

// The patterns of the record converters, then words of other widths.
const ScanPattern kScanPatterns[] = {
    SCAN_PATTERN("%f, %f", .Float(&s.floats[0]).Comma().Float(&s.floats[1]),
                 &s.floats[0], &s.floats[1]),
    SCAN_PATTERN("%f, %f, %ld, %ld",
                 .Float(&s.floats[0])
                     .Comma()
                     .Float(&s.floats[1])
                     .Comma()
                     .Long(&s.longs[2])
                     .Comma()
                     .Long(&s.longs[3]),
                 &s.floats[0], &s.floats[1], &s.longs[2], &s.longs[3]),
    SCAN_PATTERN("%f, %f, %f, %f",
                 .Float(&s.floats[0])
                     .Comma()
                     .Float(&s.floats[1])
                     .Comma()
                     .Float(&s.floats[2])
                     .Comma()
                     .Float(&s.floats[3]),
                 &s.floats[0], &s.floats[1], &s.floats[2], &s.floats[3]),
    SCAN_PATTERN("%f", .Float(&s.floats[0]), &s.floats[0]),
    SCAN_PATTERN("%ld, %ld", .Long(&s.longs[0]).Comma().Long(&s.longs[1]),
                 &s.longs[0], &s.longs[1]),
    SCAN_PATTERN("%ld %ld", .Long(&s.longs[0]).Blank().Long(&s.longs[1]),
                 &s.longs[0], &s.longs[1]),
    SCAN_PATTERN("%f, %f, %1023s %1023s",
                 .Float(&s.floats[0])
                     .Comma()
                     .Float(&s.floats[1])
                     .Comma()
                     .Word(s.words[0], 1023)
                     .Blank()
                     .Word(s.words[1], 1023),
                 &s.floats[0], &s.floats[1], s.words[0], s.words[1]),
    SCAN_PATTERN("%lX", .Hexadecimal(&s.hex), &s.hex),
    // Words cut by their width, and a word before a number.
    SCAN_PATTERN("%3s %2s", .Word(s.words[0], 3).Blank().Word(s.words[1], 2),
                 s.words[0], s.words[1]),
    SCAN_PATTERN(
        "%1s%ld, %f",
        .Word(s.words[0], 1).Long(&s.longs[0]).Comma().Float(&s.floats[0]),
        s.words[0], &s.longs[0], &s.floats[0]),
    COORDINATE_PATTERN("%f", .Coordinate(&s.coordinates[0]), &read[0]),
    COORDINATE_PATTERN(
        "%f, %f",
        .Coordinate(&s.coordinates[0]).Comma().Coordinate(&s.coordinates[1]),
        &read[0], &read[1]),
    COORDINATE_PATTERN("%f, %f, %f, %f",
                       .Coordinate(&s.coordinates[0])
                           .Comma()
                           .Coordinate(&s.coordinates[1])
                           .Comma()
                           .Coordinate(&s.coordinates[2])
                           .Comma()
                           .Coordinate(&s.coordinates[3]),
                       &read[0], &read[1], &read[2], &read[3]),
};

// Scans `text` both ways: the same bytes in every slot.
::testing::AssertionResult ScansAlike(const ScanPattern& pattern,
                                      const char* text) {
  Slots library = SentinelSlots();
  Slots fields = SentinelSlots();
  pattern.scanWithLibrary(text, library);
  pattern.read(text, fields);
  if (std::memcmp(&library, &fields, sizeof library) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "\"" << Visible(text, std::strlen(text)) << "\" as \""
         << pattern.format << "\"\n  library:" << Describe(library)
         << "\n  fields: " << Describe(fields);
}

void ExpectEveryPatternScansAlike(const std::vector<const char*>& texts) {
  for (const char* text : texts) {
    for (const ScanPattern& pattern : kScanPatterns) {
      EXPECT_TRUE(ScansAlike(pattern, text));
    }
  }
}

TEST(Fields, SkipsBlanksBeforeNumbersButNotBeforeCommas) {
  ExpectEveryPatternScansAlike({
      "",
      " ",
      "\t\n\v\f\r",
      "1",
      "  1.5, 2.5",
      "\t1,\t2",
      "\n1,\n2,\n3,\n4",
      "\v1, \f2, \r3, \n4",
      "1 , 2",
      "1\t, 2",
      "1,2",
      "1,  \t 2",
      "1 2",
      "1  2",
      "1\t2",
      "1\n2",
      "1, 2\n",
      "1, 2, 3, 4 \r\n",
      "1,",
      "1, ",
      "1,\t",
      "1, 2,",
      "1, 2, ",
      "1, 2, 3",
      "1, 2, 3,  ",
      "\xA0"
      "1, 2",
      "1,\xA0 2",
  });
}

TEST(Fields, ReadsSignsAndFractions) {
  ExpectEveryPatternScansAlike({
      "-0",
      "+0",
      "-0.0, +0.",
      "-.5, +.5",
      "0., -0.",
      "1.25, 0.5, 3.75, 0.5",
      "-12.5, +7, -3, +4",
      "000123.4500, -0000.0001",
      "0.1000000000000000055511151231257827021181583404541015625",
      "3.14159265358979323846264338327950288419716939937510",
      "16777217, 16777216.5, 16777218.99999999999999999999",
      // Halfway between two floats: ties go to even, a trailing digit up.
      "1.000000059604644775390625, 1.0000000596046447753906250001",
      "0.100000001490116119384765625, 0.10000000149011611938476562",
      // Fifteen digits a hair from a halfway point: a quotient rounded
      // first to double and then to float rounds the wrong way.
      "0.00014917957742, 0.00049695695634",
      "0.00055303456611, 0.00237386894878, 0.00259817938786",
      "123456789012345678901234567890123456789.5",
      "--1, 2",
      "+-1, 2",
      "-+1",
      "- 1, 2",
      "+ 1",
      "-, 2",
      "+",
      ".",
      "-.",
      "..5",
      "1..5",
      "1.5.3, 2",
      "1-2",
      "1+2, 3",
      "5-, 6",
  });
}

TEST(Fields, LeavesExponentsHexadecimalsInfinitiesAndNansToTheLibrary) {
  ExpectEveryPatternScansAlike({
      "1e5, 2E-3",
      "1.5e+38, -2.5E-38",
      "1e",
      "1e, 2",
      "1E, 2",
      "1e+, 2",
      "1e+x",
      "1e-",
      "1.e, 2",
      ".5e1, 2",
      "e5, 2",
      "0e, 2",
      "1e5x, 2",
      "0x1p3, 2",
      "0X1.8P-1, -0x.8p1",
      "0x, 2",
      "0x",
      "0xg, 2",
      "0x1, 2",
      "00x1, 2",
      "1x, 2",
      "0x1.fffffep127, 0x1p128",
      "0x1p-149, 0x1p-150",
      "inf, -inf",
      "INF, +Infinity",
      "infinity, 2",
      "infinit, 2",
      "in, 2",
      "i",
      "nan, -NaN",
      "nan(123), 2",
      "nan(abc",
      "nanx",
      "na, 2",
      "-nan, 1",
      "1.5a, 2",
      "1.5, 0x1p3",
      "1.5, 2.5, inf, 1",
  });
}

// Time stamps: plain hexadecimal digits are read here, signs, prefixes and
// long runs by the C library.
TEST(Fields, ReadsHexadecimalTimeStamps) {
  ExpectEveryPatternScansAlike({"1A2B",
                                "00001a2b",
                                "2F000123",
                                "FFFFFFFF",
                                "123456789ABCDEF",
                                "123456789ABCDEF0",
                                "FFFFFFFFFFFFFFFFFF",
                                "-1",
                                "+1F",
                                "0x1F",
                                "0X",
                                "0",
                                "00x1",
                                " 7f",
                                "\t\n12",
                                "1A2B'",
                                "1A2Bg",
                                "1.5",
                                "zz",
                                "g1",
                                "'",
                                "\xe9"
                                "1",
                                "1\xe9",
                                ""});
}

TEST(Fields, StopsAtTheFirstMismatchAndCountsWhatWasRead) {
  ExpectEveryPatternScansAlike({
      "x",
      "x, 2",
      "1, x",
      "1, 2, x, 4",
      "1, 2, 3, x",
      "1;2",
      "1 ;2",
      "1, 2; 3, 4",
      ",1",
      ", 1, 2",
      "1,,2",
      "(1, 2)",
      "'1', 2",
      "\"1\", 2",
      "1, 2)",
      "12 34",
      "12  34 56",
      "12abc",
      "12, 34abc",
      "1.5, 2, 3.5, 4",
      // Library lines that are no size line.
      "P 1 PAS '~'",
      "L 0 0 4 0",
      "A 1 1 1",
      "-",
      "-x",
      "+ 3",
      "7 -",
  });
}

TEST(Fields, ReadsWordsUpToABlankOrTheirWidth) {
  ExpectEveryPatternScansAlike({
      "74.05, 67.2, \\ W)",
      "23.1, 0.2, / B)",
      "1, 2, \\",
      "1, 2, \\ ",
      "1, 2, \\\t\n",
      "1, 2,",
      "1, 2,   \t",
      "1, 2,\\W",
      "1, 2, abcdef ghijklm nop",
      "1, 2, ab cd",
      "1, 2, \xA0x y\xA0",
      "1, 2, a\x85"
      "b \xFF",
      "1, 2, x\vy\fz\rw",
      "abcd efg",
      "a b",
      "  a",
      "a",
      "x12, 3",
      "x-7, .5",
      "xy, 3",
      "x, 3",
      "x 12, 3",
  });
}

TEST(Fields, SaturatesLongsAtTheirLimits) {
  ExpectEveryPatternScansAlike({
      "9223372036854775806 9223372036854775807",
      "9223372036854775808 9223372036854775809",
      "-9223372036854775807 -9223372036854775808",
      "-9223372036854775809 -9223372036854775810",
      "99999999999999999999999999 -99999999999999999999999999",
      "18446744073709551615 18446744073709551616",
      "000000000000000000000000009223372036854775807 -0",
      "922337203685477580, -922337203685477580",
      "1.5, 2.5, 9223372036854775808, -9223372036854775809",
      "+5 -5",
      "0x10 7",
      "-0 +0",
  });
}

TEST(Fields, ReadsValuesBeyondTheFloatRangeAsTheLibraryDoes) {
  ExpectEveryPatternScansAlike({
      "1e39, -1e39",
      "1000000000000000000000000000000000000000, 2",
      "-1000000000000000000000000000000000000000.0, 2",
      // The largest float, and the halfway point above it that rounds to inf.
      "340282346638528859811704183484516925440, 2",
      "340282356779733661637539395458142568447, 2",
      "340282356779733661637539395458142568448, 2",
      // Denormals: the smallest, the largest, and below half the smallest.
      "0.00000000000000000000000000000000000000000000140129846432481707092, 2",
      "0.0000000000000000000000000000000000000117549421069244107548702944, 2",
      "0.0000000000000000000000000000000000000000000007006, 2",
      "0.0000000000000000000000000000000000000000000007007, 2",
      "0.0000000000000000000000000000000000000000000000001, -0.0, 1",
      "1e-40, 1e-46",
      "-1e-50, 3",
  });
}

// Where scaling to thousandths rounds or saturates: the float's rounding
// decides, so "0.0005" and its neighbours land either side of a half.
TEST(Fields, ScalesCoordinatesAsTheFloatRoundedFirst) {
  ExpectEveryPatternScansAlike({
      "0.0005, -0.0005, 0.0015, -0.0015",
      "1.0005, 2.0015, 16777.2165, -16777.2165",
      "0.4999, 0.5, -0.5, -0.9999",
      "2147483.647, 2147483.648, -2147483.648, -2147483.649",
      "2147484, -2147484, 1e10, -1e10",
      "nan, -nan, inf, -inf",
      "16777216, 16777217, -16777217, 0.16777217",
      "-0, -0.0, +0.000, -.0001",
      "8191.999, 8192, 8192.001, -8191.999",
      "-8192, 8191.9995, 0008191.999, 1.000000000000000000001",
  });
}

// ------------------------------------------------------- random scan texts

// Decimal text of the exact halfway point between a random float and the
// next one up, cut short (rounds down), exact (ties to even) or followed by
// another digit (rounds up). Covers denormals and the top of the range.
std::string NearHalfwayDecimal(Random& random) {
  const std::uint32_t bits = static_cast<std::uint32_t>(random.Next()) %
                             0x7F800000U;  // every finite positive float
  float value;
  std::memcpy(&value, &bits, sizeof value);
  const double halfway =
      (static_cast<double>(value) +
       static_cast<double>(std::nextafter(value, INFINITY))) /
      2;
  // 160 decimals write every such halfway point exactly.
  char text[256];
  std::snprintf(text, sizeof text, "%.160f", halfway);
  std::string decimal = text;
  decimal.erase(decimal.find_last_not_of('0') + 1);
  switch (decimal.size() > 3 ? random.Below(4) : 2) {
    case 0:
      decimal.resize(decimal.size() - 1 -
                     static_cast<std::size_t>(random.Below(3)));
      break;
    case 1:
      decimal += random.PickChar("123456789");
      break;
    case 3:
      // A short decimal next to the halfway point: 8 to 16 significant
      // digits, where a fast path may round twice.
      decimal.resize(std::min(decimal.size(),
                              decimal.find_first_not_of("0.") + 8 +
                                  static_cast<std::size_t>(random.Below(9))));
      break;
    default:
      break;
  }
  if (random.OneIn(4)) decimal.insert(0, "-");
  return decimal;
}

std::string RandomDigits(Random& random, int maxCount) {
  std::string digits;
  for (int count = random.Below(maxCount + 1); count > 0; --count) {
    digits += random.PickChar("0123456789");
  }
  return digits;
}

// [+-]digits[.digits][exponent], sometimes with a part missing.
std::string RandomDecimal(Random& random) {
  std::string text = random.Pick({"", "", "-", "+"});
  text += RandomDigits(random, random.OneIn(8) ? 30 : 6);
  if (!random.OneIn(3)) text += "." + RandomDigits(random, 9);
  if (random.OneIn(6)) {
    text += random.Pick({"e", "E", "e-", "E+", "e+"});
    text += RandomDigits(random, 3);
  }
  return text;
}

// Integers around the long limits and the float precision.
std::string RandomLongText(Random& random) {
  static constexpr long kEdges[] = {LONG_MAX, LONG_MIN, 0, 16777216};
  const long edge = random.Pick(kEdges);
  const long offset = random.Below(5) - 2;
  const bool fits = (offset >= 0 && edge <= LONG_MAX - offset) ||
                    (offset < 0 && edge >= LONG_MIN - offset);
  char text[32];
  std::snprintf(text, sizeof text, "%ld", fits ? edge + offset : edge);
  std::string result = text;
  if (!fits || random.OneIn(3)) result += RandomDigits(random, 3);
  return result;
}

std::string RandomInfinityNanOrHexText(Random& random) {
  const char* const kWords[] = {"inf",     "INF",   "infinity", "Infinity",
                                "nan",     "NaN",   "nan(1a)",  "nan(",
                                "0x1.8p3", "0x",    "0X1P-149", "0x.8",
                                "in",      "infin", "na",       "0xp1"};
  std::string text = random.Pick({"", "-", "+"});
  return text + random.Pick(kWords);
}

std::string RandomAlphabetText(Random& random) {
  std::string text;
  for (int length = random.Below(13); length > 0; --length) {
    text += random.PickChar("0123456789.-+eExX, \tinfa'\"()");
  }
  return text;
}

// Words for %Ns: the bus entry's slashes and letters, blanks of every
// kind, bytes above 0x7F, and runs longer than the narrow widths.
std::string RandomWordText(Random& random) {
  std::string text;
  for (int length = random.Below(9); length > 0; --length) {
    text += random.PickChar("\\/WB)x1 \t\n\v\xA0\x85\xFF");
  }
  return text;
}

std::string RandomNumberText(Random& random) {
  switch (random.Below(9)) {
    case 0:
    case 1:
    case 2:
      return RandomDecimal(random);
    case 3:
      return NearHalfwayDecimal(random);
    case 4:
      return RandomLongText(random);
    case 5:
      return RandomInfinityNanOrHexText(random);
    case 6:
      return RandomWordText(random);
    default:
      return RandomAlphabetText(random);
  }
}

// Numbers joined as a record's arguments are, with the blanks and commas
// moved about now and then.
std::string RandomRecordLine(Random& random) {
  const char* const kLeads[] = {"", "", "", " ", "\t", " \n "};
  const char* const kSeparators[] = {", ", ", ",  ", ",     ",", " , ",
                                     " ",  ",\t", ", \r\n", "",  ";"};
  const char* const kEnds[] = {"", "", ")", " 'R1')", "\r\n", " "};
  std::string line = random.Pick(kLeads);
  for (int count = 1 + random.Below(5); count > 0; --count) {
    line += RandomNumberText(random);
    if (count > 1) line += random.Pick(kSeparators);
  }
  return line + random.Pick(kEnds);
}

TEST(FieldsRandom, ReadsGeneratedTextsAsTheLibrary) {
  const long cases = RandomCaseCount(kDefaultCases);
  Random random(20240611);
  int failures = 0;
  for (long i = 0; i < cases && failures < kMaxReportedFailures; ++i) {
    const std::string text =
        random.OneIn(2) ? RandomRecordLine(random) : RandomNumberText(random);
    for (const ScanPattern& pattern : kScanPatterns) {
      const ::testing::AssertionResult alike =
          ScansAlike(pattern, text.c_str());
      if (!alike) ++failures;
      EXPECT_TRUE(alike);
    }
  }
}

}  // namespace
