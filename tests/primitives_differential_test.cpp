// The fast scanner and formatter against the C library, in one binary: the
// same return value and the same stored bits, or the same bytes, for
// hand-picked cases and for a seeded random run. PLANCOPY_DIFFERENTIAL_CASES
// sets the number of random cases (default kDefaultCases).
#include <gtest/gtest.h>
#include <locale.h>

#include <algorithm>
#include <cfenv>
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
#include "text/primitives_detail.h"
#include "text/scan.h"

namespace {

constexpr long kDefaultCases = 300000;

// Failures of a random run stop being reported after this many.
constexpr int kMaxReportedFailures = 10;

long RandomCaseCount() {
  const char* setting = std::getenv("PLANCOPY_DIFFERENTIAL_CASES");
  if (setting == nullptr) return kDefaultCases;
  char* end;
  const long count = std::strtol(setting, &end, 10);
  return (end != setting && *end == '\0' && count >= 0) ? count : kDefaultCases;
}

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
  return description;
}

struct ScanPattern {
  const char* format;
  int (*scanWithLibrary)(const char* text, Slots& s);
  int (*scanFast)(const char* text, Slots& s);
};

// One pattern, written once: both calls get the same literal format, so the
// compiler checks the slots, named from `s`, against it.
#define SCAN_PATTERN(format, ...)                                       \
  ScanPattern {                                                         \
    format,                                                             \
        [](const char* text, Slots& s) {                                \
          return std::sscanf(text, format, __VA_ARGS__);                \
        },                                                              \
        [](const char* text, Slots& s) {                                \
          return plancopy::fast::ScanFields(text, format, __VA_ARGS__); \
        }                                                               \
  }

// The patterns of the record converters, then words of other widths.
const ScanPattern kScanPatterns[] = {
    SCAN_PATTERN("%f, %f", &s.floats[0], &s.floats[1]),
    SCAN_PATTERN("%f, %f, %ld, %ld", &s.floats[0], &s.floats[1], &s.longs[2],
                 &s.longs[3]),
    SCAN_PATTERN("%f, %f, %f, %f", &s.floats[0], &s.floats[1], &s.floats[2],
                 &s.floats[3]),
    SCAN_PATTERN("%f", &s.floats[0]),
    SCAN_PATTERN("%ld, %ld", &s.longs[0], &s.longs[1]),
    SCAN_PATTERN("%ld %ld", &s.longs[0], &s.longs[1]),
    SCAN_PATTERN("%f, %f, %1023s %1023s", &s.floats[0], &s.floats[1],
                 s.words[0], s.words[1]),
    SCAN_PATTERN("%lX", &s.hex),
    // Words cut by their width, and a word before a number.
    SCAN_PATTERN("%3s %2s", s.words[0], s.words[1]),
    SCAN_PATTERN("%1s%ld, %f", s.words[0], &s.longs[0], &s.floats[0]),
};

// Scans `text` both ways: same result, same bytes in every slot.
::testing::AssertionResult ScansAlike(const ScanPattern& pattern,
                                      const char* text) {
  Slots library = SentinelSlots();
  Slots fast = SentinelSlots();
  const int libraryResult = pattern.scanWithLibrary(text, library);
  const int fastResult = pattern.scanFast(text, fast);
  if (libraryResult == fastResult &&
      std::memcmp(&library, &fast, sizeof library) == 0) {
    return ::testing::AssertionSuccess();
  }
  return ::testing::AssertionFailure()
         << "\"" << Visible(text, std::strlen(text)) << "\" as \""
         << pattern.format << "\"\n  library: " << libraryResult
         << Describe(library) << "\n  fast:    " << fastResult
         << Describe(fast);
}

void ExpectEveryPatternScansAlike(const std::vector<const char*>& texts) {
  for (const char* text : texts) {
    for (const ScanPattern& pattern : kScanPatterns) {
      EXPECT_TRUE(ScansAlike(pattern, text));
    }
  }
}

TEST(ScanFields, SkipsBlanksBeforeNumbersButNotBeforeCommas) {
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

TEST(ScanFields, ReadsSignsAndFractions) {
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

TEST(ScanFields, LeavesExponentsHexadecimalsInfinitiesAndNansToTheLibrary) {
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
TEST(ScanFields, ReadsHexadecimalTimeStamps) {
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

TEST(ScanFields, StopsAtTheFirstMismatchAndCountsWhatWasRead) {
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

TEST(ScanFields, ReadsWordsUpToABlankOrTheirWidth) {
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

TEST(ScanFields, SaturatesLongsAtTheirLimits) {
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

TEST(ScanFields, ReadsValuesBeyondTheFloatRangeAsTheLibraryDoes) {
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

// Rounding and the decimal point are the C library's to decide: outside the
// defaults, the fast scanner must leave the text to it.
class ScopedRoundingMode {
 public:
  explicit ScopedRoundingMode(int mode) : previous_(std::fegetround()) {
    std::fesetround(mode);
  }
  ~ScopedRoundingMode() { std::fesetround(previous_); }
  ScopedRoundingMode(const ScopedRoundingMode&) = delete;
  ScopedRoundingMode& operator=(const ScopedRoundingMode&) = delete;

 private:
  int previous_;
};

TEST(ScanFields, RoundsInTheCurrentRoundingMode) {
  for (int mode : {FE_UPWARD, FE_DOWNWARD, FE_TOWARDZERO}) {
    const ScopedRoundingMode rounding(mode);
    ASSERT_EQ(std::fegetround(), mode);
    ExpectEveryPatternScansAlike({
        "0.1, 0.2, 0.3, -0.7",
        "16777217, -16777219, 1.000000059604644775390625, 3",
    });
  }
}

TEST(ScanFields, ReadsTheDecimalPointOfTheLocale) {
  // Compiled locales live outside the build; LOCPATH may point to one made
  // with localedef (glibc then keeps the path in memory it never frees,
  // which LeakSanitizer reports).
  const locale_t german =
      newlocale(LC_ALL_MASK, "de_DE.UTF-8", static_cast<locale_t>(nullptr));
  if (german == static_cast<locale_t>(nullptr)) {
    GTEST_SKIP() << "the locale de_DE.UTF-8 is not installed";
  }
  const locale_t previous = uselocale(german);
  ExpectEveryPatternScansAlike({"1,5, 2,5", "1.5, 2.5", "1,5 2,5, 3, 4"});
  uselocale(previous);
  freelocale(german);
}

TEST(ScanFields, ReadsThePlainNumbersOfRecordsWithoutTheLibrary) {
  struct Case {
    const char* text;
    const char* format;
  };
  const Case cases[] = {
      {"1.25, 0.5, 3.75, 0.5)", "%f, %f, %f, %f"},
      {"-12.5, +7.0, 1, -2, 'R1')", "%f, %f, %ld, %ld"},
      {" 10.0, 20.0 )", "%f, %f"},
      {"0.300", "%f"},
      {"2, 1", "%ld, %ld"},
      {"300 50\n", "%ld %ld"},
      {"\t1.5,\v2.5, \f-3,\r\n4\n", "%f, %f, %ld, %ld"},
      {"", "%f, %f"},
      {"1.0 , 2.0", "%f, %f"},
      {"74.05, 67.2, \\ W)", "%f, %f, %1023s %1023s"},
      {"23.1, 0.2, / B)\r\n", "%f, %f, %1023s %1023s"},
      {"23.1, 0.2, ", "%f, %f, %1023s %1023s"},
      {"2F000123", "%lX"},
      {"1a2b", "%lX"},
  };
  for (const Case& c : cases) {
    plancopy::fast::ScanOutcome outcome;
    EXPECT_TRUE(plancopy::fast::ScanPlainFields(c.text, c.format, &outcome))
        << Visible(c.text, std::strlen(c.text)) << " as " << c.format;
  }
}

TEST(ScanFields, LeavesOtherConversionsToTheLibrary) {
  for (const char* format :
       {"%s", "%0s", "%01s", "%10000s", "%ls", "%lx", "%d", "%5f", "%lf", "%c",
        "%[a-z]", "%n", "%*f", "%f; %f", "%%"}) {
    plancopy::fast::ScanOutcome outcome;
    EXPECT_FALSE(plancopy::fast::ScanPlainFields("1 2", format, &outcome))
        << format;
  }
}

TEST(ScanFields, PublicFunctionReadsAsTheLibrary) {
  float x = 0, y = 0;
  long size = 0, vertical = 0;
  EXPECT_EQ(plancopy::ScanFields("1.5, -2.25, 60, 1", "%f, %f, %ld, %ld", &x,
                                 &y, &size, &vertical),
            4);
  EXPECT_EQ(x, 1.5f);
  EXPECT_EQ(y, -2.25f);
  EXPECT_EQ(size, 60);
  EXPECT_EQ(vertical, 1);
  unsigned long stamp = 0;
  EXPECT_EQ(plancopy::ScanFields("3F2a", "%lX", &stamp), 1);
  EXPECT_EQ(stamp, 0x3F2AUL);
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

TEST(ScanFieldsRandom, ReadsGeneratedTextsAsTheLibrary) {
  const long cases = RandomCaseCount();
  Random random(20240611);
  long readWithoutLibrary = 0;
  int failures = 0;
  for (long i = 0; i < cases && failures < kMaxReportedFailures; ++i) {
    const std::string text =
        random.OneIn(2) ? RandomRecordLine(random) : RandomNumberText(random);
    for (const ScanPattern& pattern : kScanPatterns) {
      const ::testing::AssertionResult alike =
          ScansAlike(pattern, text.c_str());
      if (!alike) ++failures;
      EXPECT_TRUE(alike);
      plancopy::fast::ScanOutcome outcome;
      if (plancopy::fast::ScanPlainFields(text.c_str(), pattern.format,
                                          &outcome)) {
        ++readWithoutLibrary;
      }
    }
  }
  const long scans = cases * static_cast<long>(std::size(kScanPatterns));
  std::printf("[ random   ] %ld texts, %ld scans, %ld without the library\n",
              cases, scans, readWithoutLibrary);
  // Most generated texts hold plain numbers somewhere; losing the fast path
  // for them would not show in the comparison.
  if (cases >= 1000) {
    EXPECT_GT(readWithoutLibrary, scans / 4);
  }
}

}  // namespace
