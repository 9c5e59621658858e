// The destination's line writer against std::snprintf, for every output
// template of the converters: the same bytes for hand-picked extremes and
// for a seeded random run. PLANCOPY_DIFFERENTIAL_CASES sets the number of
// random cases (default kDefaultCases).
#include <gtest/gtest.h>

#include <climits>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "random.h"
#include "text/destination.h"
#include "text/page.h"

namespace plancopy {
namespace {

// Checks the chained calls of the line writer against the printf formats they stand for. A table
// pairs each format with two functions over one shared set of values, one printing through
// vsnprintf and one writing through a Destination. Each comparison runs both, takes the bytes the
// memory stream gained, and reports the format with both texts when they differ. The same table
// serves the hand-picked values and the seeded random ones, while the page line, which is built as
// a string, is compared directly.
constexpr long kDefaultCases = 100000;
// A writer that is wrong for one template tends to fail over and over, so the random run stops at
// this many mismatches instead of flooding the log.
constexpr int kMaxReportedFailures = 10;

// Formats twice: the first pass, given no buffer, only returns the length, the second fills a
// string of that size. The first pass uses up `values`, hence the copy taken before it. vsnprintf
// also stores a closing NUL, so the string is one byte longer until pop_back drops it. As the
// length is counted, a NUL printed by %c stays in the result. The attribute has the compiler check
// each template's arguments against its format.
__attribute__((format(printf, 1, 2))) std::string Printed(const char* format,
                                                          ...) {
  std::va_list values, again;
  va_start(values, format);
  va_copy(again, values);
  const int length = std::vsnprintf(nullptr, 0, format, values);
  std::string text(static_cast<std::size_t>(length) + 1, '\0');
  std::vsnprintf(&text[0], text.size(), format, again);
  text.pop_back();
  va_end(again);
  va_end(values);
  return text;
}

// One set of arguments for all templates; each uses the members it needs and ignores the rest. The
// texts are borrowed pointers, so the strings behind them must outlive the comparison.
struct Values {
  int ints[4];
  long number;
  unsigned long stamp;
  char letter;
  const char* texts[2];
};

// Plain function pointers suffice because the lambdas capture nothing: whatever a template needs
// has to come through `v` and `d`.
struct Template {
  const char* format;
  std::string (*printed)(const Values& v);
  void (*written)(Destination& d, const Values& v);
};

// One template: the format as snprintf takes it, with the values named from
// `v`, and the same line as the converters write it to `d`.
#define TEMPLATE(format, writing, ...)                                    \
  Template {                                                              \
    format, [](const Values& v) { return Printed(format, __VA_ARGS__); }, \
        [](Destination& d, const Values& v) { writing; }                  \
  }

// A new output line is covered by both tests once it has an entry here. Commas in the writing
// argument are harmless to the macro only inside parentheses, as in Ints({...}). Some writings
// spell out the padding of a fixed value: %-3d of 60 is "60 ", so the matching text is " 60 \n"
// with a space before the line end. A negative odd number gives -1 for % 2, which is why the side
// letter is chosen by != 0 and not by == 1.
const Template kTemplates[] = {
    // records/
    TEMPLATE("L %s #%s?\n",
             d.Line()
                 .Text("L ")
                 .Text(v.texts[0])
                 .Text(" #")
                 .Text(v.texts[0])
                 .Text("?\n"),
             v.texts[0], v.texts[0]),
    TEMPLATE("U %d %d %8.8lX\n",
             d.Line()
                 .Text("U ")
                 .Ints({v.ints[0], v.ints[1]})
                 .Text(" ")
                 .Hex8(v.stamp)
                 .End(),
             v.ints[0], v.ints[1], v.stamp),
    TEMPLATE("P %d %d\n",
             d.Line().Text("P ").Ints({v.ints[0], v.ints[1]}).End(), v.ints[0],
             v.ints[1]),
    TEMPLATE("F 0 \"#%s?\" H %d %d %d %s\n",
             d.Line()
                 .Text("F 0 \"#")
                 .Text(v.texts[0])
                 .Text("?\" H ")
                 .Ints({v.ints[0], v.ints[1], 60})
                 .Text(" ")
                 .Text(v.texts[1])
                 .End(),
             v.texts[0], v.ints[0], v.ints[1], 60, v.texts[1]),
    TEMPLATE("F 1 \"%s\" H %d %d %d 0000\n",
             d.Line()
                 .Text("F 1 \"")
                 .Text(v.texts[0])
                 .Text("\" H ")
                 .Ints({v.ints[0], v.ints[1], 60})
                 .Text(" 0000\n"),
             v.texts[0], v.ints[0], v.ints[1], 60),
    TEMPLATE("  1 %d %d\n",
             d.Line().Text("  1 ").Ints({v.ints[0], v.ints[1]}).End(),
             v.ints[0], v.ints[1]),
    TEMPLATE("    %d %d %d %d\n",
             d.Line()
                 .Text("    ")
                 .Ints({v.ints[0], v.ints[1], v.ints[2], v.ints[3]})
                 .End(),
             v.ints[0], v.ints[1], v.ints[2], v.ints[3]),
    TEMPLATE(
        "    %d %d %d\n",
        d.Line().Text("    ").Ints({v.ints[0], v.ints[1], v.ints[2]}).End(),
        v.ints[0], v.ints[1], v.ints[2]),
    TEMPLATE(
        "L %s %s\n",
        d.Line().Text("L ").Text(v.texts[0]).Text(" ").Text(v.texts[1]).End(),
        v.texts[0], v.texts[1]),
    TEMPLATE("F 0 \"%s\" %c %d %d %d 0000\n",
             d.Line()
                 .Text("F 0 \"")
                 .Text(v.texts[0])
                 .Text("\" H ")
                 .Ints({v.ints[0], v.ints[1], 60})
                 .Text(" 0000\n"),
             v.texts[0], 'H', v.ints[0], v.ints[1], 60),
    TEMPLATE("F%ld \"%s\" %c %c %-3d %-3d %-3d\n",
             d.Line()
                 .Text("F")
                 .Int(v.number)
                 .Text(" \"")
                 .Text(v.texts[0])
                 .Text("\" ")
                 .Char(v.letter)
                 .Text(v.ints[3] % 2 != 0 ? " R " : " L ")
                 .LeftAligned(v.ints[0], 3)
                 .Text(" ")
                 .LeftAligned(v.ints[1], 3)
                 .Text(" 60 \n"),
             v.number, v.texts[0], v.letter, v.ints[3] % 2 != 0 ? 'R' : 'L',
             v.ints[0], v.ints[1], 60),
    TEMPLATE("S %-4d %-4d %-4d %-4d\n",
             d.Line()
                 .Text("S ")
                 .LeftAligned(v.ints[0], 4)
                 .Text(" ")
                 .LeftAligned(v.ints[1], 4)
                 .Text(" ")
                 .LeftAligned(v.ints[2], 4)
                 .Text(" ")
                 .LeftAligned(v.ints[3], 4)
                 .End(),
             v.ints[0], v.ints[1], v.ints[2], v.ints[3]),
    TEMPLATE("F0 \"%s\" %d\n",
             d.Line().Text("F0 \"").Text(v.texts[0]).Text("\" 60\n"),
             v.texts[0], 60),
    TEMPLATE("%s %d %d %d %d %s\n",
             d.Line()
                 .Text(v.texts[0])
                 .Text(" ")
                 .Ints({v.ints[0], v.ints[1], v.ints[2], 60})
                 .Text(" ")
                 .Text(v.texts[1])
                 .End(),
             v.texts[0], v.ints[0], v.ints[1], v.ints[2], 60, v.texts[1]),
    TEMPLATE("%s\n", d.Line().Text(v.texts[0]).End(), v.texts[0]),
    TEMPLATE("%s %d %d %d %d\n",
             d.Line()
                 .Text(v.texts[0])
                 .Text(" ")
                 .Ints({v.ints[0], v.ints[1], v.ints[2], v.ints[3]})
                 .End(),
             v.texts[0], v.ints[0], v.ints[1], v.ints[2], v.ints[3]),
    TEMPLATE("NoConn ~ %d %d\n",
             d.Line().Text("NoConn ~ ").Ints({v.ints[0], v.ints[1]}).End(),
             v.ints[0], v.ints[1]),
    TEMPLATE("Connection ~ %d %d\n",
             d.Line().Text("Connection ~ ").Ints({v.ints[0], v.ints[1]}).End(),
             v.ints[0], v.ints[1]),
    TEMPLATE("\t%d %d %d %d\n",
             d.Line()
                 .Text("\t")
                 .Ints({v.ints[0], v.ints[1], v.ints[2], v.ints[3]})
                 .End(),
             v.ints[0], v.ints[1], v.ints[2], v.ints[3]),
    // library/
    TEMPLATE("#\n# %s\n#\n",
             d.Line().Text("#\n# ").Text(v.texts[0]).Text("\n#\n"), v.texts[0]),
    TEMPLATE("DEF %s %s 0 40 Y Y %ld F N\n",
             d.Line()
                 .Text("DEF ")
                 .Text(v.texts[0])
                 .Text(" ")
                 .Text(v.texts[1])
                 .Text(" 0 40 Y Y ")
                 .Int(v.number)
                 .Text(" F N\n"),
             v.texts[0], v.texts[1], v.number),
    TEMPLATE("F0 \"%s\" 0 %ld 50 H V C CNN\n",
             d.Line()
                 .Text("F0 \"")
                 .Text(v.texts[0])
                 .Text("\" 0 ")
                 .Int(v.number)
                 .Text(" 50 H V C CNN\n"),
             v.texts[0], v.number),
    TEMPLATE("S %d %d %d %d 0 1 10 f\n",
             d.Line()
                 .Text("S ")
                 .Ints({v.ints[0], v.ints[1], v.ints[2], v.ints[3]})
                 .Text(" 0 1 10 f\n"),
             v.ints[0], v.ints[1], v.ints[2], v.ints[3]),
    TEMPLATE("DEF %s #PWR 0 0 Y Y %ld F P\n",
             d.Line()
                 .Text("DEF ")
                 .Text(v.texts[0])
                 .Text(" #PWR 0 0 Y Y ")
                 .Int(v.number)
                 .Text(" F P\n"),
             v.texts[0], v.number),
    TEMPLATE(
        "F1 \"%s\" 0 150 50 H V C CNN\n",
        d.Line().Text("F1 \"").Text(v.texts[0]).Text("\" 0 150 50 H V C CNN\n"),
        v.texts[0]),
    TEMPLATE(
        "X %s 1 0 0 0 U 50 50 1 1 W N\n",
        d.Line().Text("X ").Text(v.texts[0]).Text(" 1 0 0 0 U 50 50 1 1 W N\n"),
        v.texts[0]),
    TEMPLATE("%s %ld %s",
             d.Line()
                 .Text(v.texts[0])
                 .Text(" ")
                 .Int(v.number)
                 .Text(" ")
                 .Text(v.texts[1]),
             v.texts[0], v.number, v.texts[1]),
};

// A destination over a growing memory stream; each case's bytes are those
// the stream gained since the last.
class MemoryDestination {
 public:
  // The stream keeps the addresses of bytes_ and size_ and updates both as it is flushed or
  // closed.
  MemoryDestination()
      : stream_(open_memstream(&bytes_, &size_)), destination_(stream_) {}
  // Closing comes first, since it may still flush and move the buffer; after that the buffer is
  // the caller's to free.
  ~MemoryDestination() {
    std::fclose(stream_);
    std::free(bytes_);
  }
  // A copy would close the same stream and free the same buffer a second time, and the stream
  // would go on updating the members of the first object only.
  MemoryDestination(const MemoryDestination&) = delete;
  MemoryDestination& operator=(const MemoryDestination&) = delete;

  Destination& destination() { return destination_; }

  // Both flushes are needed, in this order: the destination hands its pending text to the stream,
  // then fflush brings bytes_ and size_ up to date. The buffer may move as it grows, so bytes_ is
  // read afresh each time. With taken_ at 10 and size_ at 17, the result is the 7 bytes from
  // offset 10, and the next call starts at 17. Copying by length keeps NUL bytes.
  std::string TakeWritten() {
    destination_.Flush();
    std::fflush(stream_);
    std::string written(bytes_ + taken_, size_ - taken_);
    taken_ = size_;
    return written;
  }

 private:
  // Members are initialized in the order declared: these must be set before stream_ is opened on
  // their addresses, and stream_ before destination_ is built on it.
  char* bytes_ = nullptr;
  std::size_t size_ = 0, taken_ = 0;
  std::FILE* stream_;
  Destination destination_;
};

::testing::AssertionResult WritesAlike(MemoryDestination& memory,
                                       const Template& pattern,
                                       const Values& values) {
  const std::string expected = pattern.printed(values);
  // The written bytes are taken even when they turn out wrong, so one mismatch does not spill into
  // the next comparison.
  pattern.written(memory.destination(), values);
  const std::string written = memory.TakeWritten();
  if (written == expected) return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "\"" << pattern.format << "\"\n  snprintf: \"" << expected
         << "\"\n  writer:   \"" << written << "\"";
}

TEST(LineWriter, WritesExtremeValuesAsSnprintf) {
  const std::string longest(255, 'L');
  // Bytes above 0x7F, some of them not valid UTF-8, and a "%d" that has to come out as plain text
  // because it is in a value, not in the format.
  const std::string highBytes = "\xC3\xA9\x80\xFF ~\"%d";
  // The rows sit on the edges of the field widths: under %-3d, -12 fills the field and 12 becomes
  // "12 "; under %-4d, 1234 fills it and -1234 runs over to five characters. The stamp 0xABC needs
  // leading zeros to reach eight digits, while 0x100000000 needs nine and must not be cut. The
  // letter '\0' has to be written like any other byte.
  const Values cases[] = {
      {{0, 0, 0, 0}, 0, 0, 'U', {"", ""}},
      {{INT_MIN, INT_MAX, INT_MIN + 1, INT_MAX - 1},
       LONG_MIN,
       ULONG_MAX,
       '\0',
       {longest.c_str(), highBytes.c_str()}},
      {{-1, 1, -99, 999}, LONG_MAX, 0xFFFFFFFFUL, '\xFF', {"%s", "R1"}},
      {{-12, 12, 1234, -1234}, -1, 0x100000000UL, 'B', {" ", "\t\n"}},
      {{99999, -9999, 10, -10}, 2, 0xABCUL, 'I', {longest.c_str(), ""}},
  };
  // One destination serves all the cases, so lines are also checked when they follow others and
  // not just at the start of a fresh stream.
  MemoryDestination memory;
  for (const Values& values : cases) {
    for (const Template& pattern : kTemplates) {
      EXPECT_TRUE(WritesAlike(memory, pattern, values));
    }
  }
}

int RandomInt(Random& random) {
  // INT_MIN has no positive counterpart in int, so digits made by simply negating the value would
  // go wrong there.
  static constexpr int kEdges[] = {INT_MIN, INT_MIN + 1, -1,     0,
                                   1,       INT_MAX - 1, INT_MAX};
  // A quarter of the draws are edges, a quarter lie within -10000 to 10000, where padding matters,
  // and the remaining half take 32 random bits, mostly long numbers.
  switch (random.Below(4)) {
    case 0:
      return random.Pick(kEdges);
    case 1:
      return random.Below(20001) - 10000;
    default:
      return static_cast<int>(static_cast<std::uint32_t>(random.Next()));
  }
}

// A quarter are edges; half of the rest are drawn as ints, so that short numbers turn up too, and
// the others use the full width.
long RandomLong(Random& random) {
  static constexpr long kEdges[] = {LONG_MIN, LONG_MIN + 1, 0, LONG_MAX};
  if (random.OneIn(4)) return random.Pick(kEdges);
  if (random.OneIn(2)) return RandomInt(random);
  return static_cast<long>(random.Next());
}

// Most texts are under 12 bytes, but one in ten may reach 299, beyond the 255 of the hand-picked
// case. About a tenth of the bytes are 0x80 or above, the others include quotes, percent signs and
// backslashes. No NUL is drawn, as the text is passed on as a C string and would end there.
std::string RandomText(Random& random) {
  std::string text;
  const int length = random.OneIn(10) ? random.Below(300) : random.Below(12);
  for (int i = 0; i < length; ++i) {
    text += random.OneIn(10) ? static_cast<char>(0x80 + random.Below(0x80))
                             : random.PickChar("Aa0 _\"'%\t#?~-\\");
  }
  return text;
}

TEST(LineWriterRandom, WritesGeneratedValuesAsSnprintf) {
  const long cases = RandomCaseCount(kDefaultCases);
  // The fixed seed makes a failing run repeat with the same values.
  Random random(20240613);
  MemoryDestination memory;
  int failures = 0;
  for (long i = 0; i < cases && failures < kMaxReportedFailures; ++i) {
    // Named strings, because `values` holds only pointers into them; temporaries would be gone
    // before the comparison.
    const std::string first = RandomText(random), second = RandomText(random);
    // Braced initializers are evaluated from left to right, so the draws keep their order.
    // Shifting half of the stamps right by 32 leaves them at most eight hex digits, the rest may
    // have up to sixteen.
    const Values values = {
        {RandomInt(random), RandomInt(random), RandomInt(random),
         RandomInt(random)},
        RandomLong(random),
        random.OneIn(2) ? random.Next() : random.Next() >> 32,
        static_cast<char>(random.Below(256)),
        {first.c_str(), second.c_str()}};
    // Each case tries one template drawn at random, so the case count is the number of lines
    // compared, not of passes over the table.
    const ::testing::AssertionResult alike =
        WritesAlike(memory, random.Pick(kTemplates), values);
    if (!alike) ++failures;
    EXPECT_TRUE(alike);
  }
}

TEST(PageLine, WritesAsSnprintf) {
  // "A4" is padded to four characters and "User" fills them; 0 and 9999999999 are the shortest and
  // longest numbers that fit ten columns. Each of these lines is therefore 34 bytes long, which is
  // what lets one page line replace another in place.
  const PageSize pages[] = {
      {"A4", 11693, 8268},
      {"User", 0, 0},
      {"User", 9999999999LL, 1},
      {"A0", 46811, 33110},
      {"User", 123456, 9999999999LL},
  };
  for (const PageSize& page : pages) {
    EXPECT_EQ(PageLine(page), Printed("$Descr %-4s %10lld %10lld\n", page.name,
                                      page.width, page.height));
  }
}

}  // namespace
}  // namespace plancopy
