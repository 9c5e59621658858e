// The page a conversion for today's editor describes: the smallest standard
// page that holds every coordinate the drawing's lines write, half an inch
// from its right and bottom edges, else a page of just that size; written
// over the first page line once the drawing is converted, and left as that
// first line where the destination cannot be written in place.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// The page line of `name`, `width` by `height`, as every page line is laid
// out: the name and each number padded with blanks to a fixed width.
std::string PageLine(const std::string& name, long long width,
                     long long height) {
  char line[64];
  std::snprintf(line, sizeof line, "$Descr %-4s %10lld %10lld\n", name.c_str(),
                width, height);
  return line;
}

struct Page {
  const char* name;
  long long width, height;
};

constexpr Page kPages[] = {
    {"A4", 11693, 8268},  {"A3", 16535, 11693}, {"A2", 23386, 16535},
    {"A1", 33110, 23386}, {"A0", 46811, 33110},
};

// The drawing's coordinate of `mils` destination units, of zero or more.
std::string Coordinate(long long mils) {
  return std::to_string(mils / 1000) + "." +
         std::to_string(1000 + mils % 1000).substr(1);
}

std::string NoConnAt(long long x, long long y) {
  return "NOCONN(" + Coordinate(x) + ", " + Coordinate(y) + ")\n";
}

struct Case {
  std::string name;
  std::string drawing;
  std::string pageLine;
  std::string library = "";
};

// Converts `test.drawing` with --modern and expects the header, the page
// line, the rest of the page description and then the drawing's records,
// unharmed by the rewrite.
void ExpectPage(const Case& test) {
  SCOPED_TRACE(test.name);
  ScratchDir dir;
  dir.Write("a.aex", test.drawing);
  dir.Write("c.src", test.library);
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string written = dir.Read("b.sch");
  std::string start = std::string(kModernHeader) + test.pageLine + kPageFields;
  ASSERT_EQ(written.substr(0, start.size()), start);
  EXPECT_EQ(written.find("$Descr", start.size()), std::string::npos);
  EXPECT_EQ(written.substr(written.size() - std::strlen(kModernEnd)),
            kModernEnd);
}

TEST(Page, TheSmallestStandardPageThatHoldsTheDrawing) {
  std::vector<Case> cases = {
      {"no record", "", PageLine("A4", 11693, 8268)},
      {"a tiny drawing", NoConnAt(100, 200), PageLine("A4", 11693, 8268)},
  };
  // At each size's edge less half an inch a coordinate fits; one more
  // takes the next size.
  for (std::size_t i = 0; i < sizeof kPages / sizeof kPages[0]; ++i) {
    const Page& page = kPages[i];
    std::string fits = PageLine(page.name, page.width, page.height);
    bool largest = i + 1 == sizeof kPages / sizeof kPages[0];
    std::string name = page.name;
    cases.push_back(
        {name + " x at its edge", NoConnAt(page.width - 500, 0), fits});
    cases.push_back(
        {name + " y at its edge", NoConnAt(0, page.height - 500), fits});
    cases.push_back({name + " x and y at their edges",
                     NoConnAt(page.width - 500, page.height - 500), fits});
    if (largest) continue;
    const Page& next = kPages[i + 1];
    std::string larger = PageLine(next.name, next.width, next.height);
    cases.push_back(
        {name + " x past its edge", NoConnAt(page.width - 499, 0), larger});
    cases.push_back(
        {name + " y past its edge", NoConnAt(0, page.height - 499), larger});
  }
  for (const Case& test : cases) ExpectPage(test);
}

TEST(Page, BeyondA0APageOfJustTheDrawingsSize) {
  // Sheets at the largest coordinates reach twice as far with their sizes.
  const std::string farthest = "3000000";
  const Case cases[] = {
      {"x past A0", NoConnAt(46312, 0), PageLine("User", 46812, 500)},
      {"y past A0", NoConnAt(1000, 32611), PageLine("User", 1500, 33111)},
      {"both past A0", NoConnAt(60000, 40000), PageLine("User", 60500, 40500)},
      {"the farthest sheet corner",
       "SHEET(" + farthest + ", " + farthest + ", " + farthest + ", " +
           farthest + ", 'S', 'F'\n)\n",
       "$Descr User 4294967794 4294967794\n"},
  };
  for (const Case& test : cases) ExpectPage(test);
}

TEST(Page, NegativeCoordinatesCountForNothing) {
  const Case cases[] = {
      {"a point before both edges", "NOCONN(-50.0, -50.0)\n",
       PageLine("A4", 11693, 8268)},
      {"a wire from far before the page", "WIRE(-90.0, -90.0, 1.0, 1.0)\n",
       PageLine("A4", 11693, 8268)},
      {"y counts where x is negative", "NOCONN(-20.0, 10.0)\n",
       PageLine("A3", 16535, 11693)},
      {"x counts where y is negative", "NOCONN(12.0, -20.0)\n",
       PageLine("A3", 16535, 11693)},
  };
  for (const Case& test : cases) ExpectPage(test);
}

// Every kind of line counts the coordinates it writes, as written: each
// drawing reaches just past A4 (x 11194 or y 7769) through one coordinate
// only.
TEST(Page, EveryCoordinateWrittenCounts) {
  const std::string a3 = PageLine("A3", 16535, 11693);
  const Case cases[] = {
      {"text", "TEXT(11.194, 0, 0, 1, 'T')\n", a3},
      {"label", "LABEL(0, 7.769, 0, 1, 'L')\n", a3},
      {"junction", "JUNCTION(11.194, 0)\n", a3},
      {"wire start", "WIRE(11.194, 0, 0, 0)\n", a3},
      {"wire end", "WIRE(0, 0, 0, 7.769)\n", a3},
      {"drawn line", "DLINE(0, 0, 11.194, 0)\n", a3},
      {"bus", "BUS(0, 7.769, 0, 0)\n", a3},
      {"bus entry end", "ENTRY(11.194, 0, \\ B)\n", a3},
      {"bus entry start, 100 below", "ENTRY(1.0, 7.669, / W)\n", a3},
      {"module port moved by its length",
       "MODPORT(11.0, 0, 'N', 0.194, RIGHT, INPUT)\n", a3},
      {"power symbol's value, 50 below", "POWER(1.0, 7.719, 'VCC')\n", a3},
      {"power symbol", "POWER(11.194, 0, 'VCC')\n", a3},
      {"part", "PART(11.194, 0, '1', 'R'\n)\n", a3},
      {"part moved by half its size", "PART(11.0, 0, '1', 'R'\n)\n", a3,
       "'R'\n4 1\n"},
      {"part reference", "PART(1.0, 1.0, '1', 'R'\nREF(10.194, 0, 'R1')\n)\n",
       a3},
      {"part reference, 100 below", "PART(1.0, 7.669, '1', 'R'\n)\n", a3},
      {"part value", "PART(1.0, 1.0, '1', 'R'\nVALUE(0, 6.869, 'V')\n)\n", a3},
      {"sheet corner x + width", "SHEET(10.0, 1.0, 1.194, 0.1\n)\n", a3},
      {"sheet corner y + height", "SHEET(1.0, 7.0, 0.1, 0.769\n)\n", a3},
      {"sheet pin",
       "SHEET(0.1, 0.1, 0.4, 0.3\nNET(-1, 7.669, 'P', 'INPUT')\n)\n", a3},
  };
  for (const Case& test : cases) ExpectPage(test);
}

// A drawing that needs an A3 page.
const char* const kA3Drawing = "NOCONN(12.0, 1.0)\n";

// A destination that is a FIFO cannot be written in place: what it reads
// keeps the first page line, and the run succeeds.
TEST(Page, ADestinationThatCannotBeRewrittenKeepsTheFirstPageLine) {
  ScratchDir dir;
  dir.Write("a.aex", kA3Drawing);
  dir.Write("c.src", "");
  ASSERT_EQ(mkfifo(dir.File("b.sch").c_str(), 0600), 0);
  // Held open for reading and writing, so that the run's opening does not
  // wait and what it writes, a few hundred bytes, waits in the pipe.
  int pipe = open(dir.File("b.sch").c_str(), O_RDWR | O_NONBLOCK);
  ASSERT_GE(pipe, 0);
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  EXPECT_EQ(run.status, 0) << run.errors;
  std::string written;
  char buffer[4096];
  for (ssize_t count; (count = read(pipe, buffer, sizeof buffer)) > 0;)
    written.append(buffer, static_cast<std::size_t>(count));
  close(pipe);
  EXPECT_EQ(written, std::string(kModernHeader) + kA4PageLine + kPageFields +
                         "NoConn ~ 12000 1000\n" + kModernEnd);
}

TEST(Page, ADestinationLinkedToTheNullDeviceConverts) {
  ScratchDir dir;
  dir.Write("a.aex", kA3Drawing);
  dir.Write("c.src", "");
  ASSERT_EQ(symlink("/dev/null", dir.File("b.sch").c_str()), 0);
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  EXPECT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(run.output, std::string(kBanner) + "N");
  EXPECT_TRUE(dir.Exists("b-cache.lib"));
}

}  // namespace

namespace {

std::vector<std::string> LinesOf(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream stream(text);
  for (std::string line; std::getline(stream, line);) lines.push_back(line);
  return lines;
}

// A generated drawing of 3,000 records, as today's editor would take it:
// every component names a symbol of the library beside it, by the run's
// nickname, but the parts the library lacks, and every position and wire
// end lies on the page.
TEST(Page, AGeneratedDrawingLinksEveryComponentAndLiesOnItsPage) {
  ScratchDir dir;
  std::string generate = std::string(PLANCOPY_GENERATE) + " '" + dir.File("g") +
                         "' 3000 216 300 7";
  ASSERT_EQ(std::system(generate.c_str()), 0);
  RunResult run = RunPlancopy(dir, {"-m", "g", "out", "g"});
  ASSERT_EQ(run.status, 0) << run.errors;

  std::set<std::string> symbols, missing;
  for (const std::string& line : LinesOf(dir.Read("out-cache.lib"))) {
    if (line.rfind("DEF ", 0) == 0)
      symbols.insert(line.substr(4, line.find(' ', 4) - 4));
  }
  const std::string before = "comp ", after = " non trouve";
  for (const std::string& line : LinesOf(run.output)) {
    if (line.rfind(before, 0) != 0) continue;
    std::string name =
        line.substr(before.size(), line.size() - before.size() - after.size());
    for (char& c : name) c = c == ' ' ? '_' : c;
    missing.insert(name);
  }
  std::vector<std::string> lines = LinesOf(dir.Read("out.sch"));
  long long width = 0, height = 0;
  char name[16] = "";
  ASSERT_EQ(std::sscanf(lines.at(4).c_str(), "$Descr %15s %lld %lld", name,
                        &width, &height),
            3);
  int components = 0;
  for (std::size_t i = 0; i + 1 < lines.size(); ++i) {
    const std::string& line = lines[i];
    if (line == "$Comp") {
      ++components;
      const std::string named = "L out:";
      ASSERT_EQ(lines[i + 1].rfind(named, 0), 0u) << lines[i + 1];
      std::string symbol = lines[i + 1].substr(
          named.size(), lines[i + 1].find(' ', named.size()) - named.size());
      EXPECT_TRUE(symbols.count(symbol) + missing.count(symbol) > 0) << symbol;
    }
    long long x1, y1, x2 = 0, y2 = 0;
    bool position = std::sscanf(line.c_str(), "P %lld %lld", &x1, &y1) == 2;
    bool wire = line.rfind("Wire ", 0) == 0 &&
                std::sscanf(lines[i + 1].c_str(), "%lld %lld %lld %lld", &x1,
                            &y1, &x2, &y2) == 4;
    if (!position && !wire) continue;
    for (long long x : {x1, x2}) EXPECT_LT(x, width) << line;
    for (long long y : {y1, y2}) EXPECT_LT(y, height) << line;
  }
  EXPECT_GT(components, 300);
  EXPECT_FALSE(missing.empty());  // the generator leaves some parts out
}

}  // namespace
