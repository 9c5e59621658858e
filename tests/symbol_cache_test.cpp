// The symbol library written beside a drawing converted with --modern, read
// back symbol by symbol: its boxes, unit counts and power pins.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <unistd.h>

#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "binary_runner.h"

namespace {

// What a symbol of the library says, as far as the tests look.
struct Symbol {
  std::string prefix;
  int units = 0;
  char kind = '?';                // N normal, P power
  std::vector<int> box;           // the S line's two corners
  std::vector<std::string> pins;  // each X line's name, direction, type, shape
  bool operator==(const Symbol& other) const {
    return prefix == other.prefix && units == other.units &&
           kind == other.kind && box == other.box && pins == other.pins;
  }
};

std::ostream& operator<<(std::ostream& out, const Symbol& symbol) {
  out << symbol.prefix << " units " << symbol.units << " kind " << symbol.kind
      << " box";
  for (int number : symbol.box) out << " " << number;
  for (const std::string& pin : symbol.pins) out << " pin " << pin;
  return out;
}

struct Library {
  std::vector<std::string> order;  // names as their DEF lines come
  std::map<std::string, Symbol> symbols;
  bool framed = false;  // the header and the end line are there
};

Library ReadLibrary(const std::string& text) {
  Library library;
  std::istringstream lines(text);
  std::string line, last;
  std::getline(lines, line);
  bool header = line == "EESchema-LIBRARY Version 2.4";
  std::getline(lines, line);
  header = header && line == "#encoding utf-8";
  Symbol* open = nullptr;
  while (std::getline(lines, line)) {
    std::istringstream words(line);
    std::string word;
    words >> word;
    if (word == "DEF") {
      std::string name, zero, offset, numbers, names, locked;
      Symbol symbol;
      words >> name >> symbol.prefix >> zero >> offset >> numbers >> names >>
          symbol.units >> locked >> symbol.kind;
      library.order.push_back(name);
      open = &(library.symbols[name] = symbol);
    } else if (word == "S" && open != nullptr) {
      open->box.resize(4);
      for (int& number : open->box) words >> number;
    } else if (word == "X" && open != nullptr) {
      std::string name, number, x, y, length, direction, nameSize, numberSize,
          unit, convert, type, shape;
      words >> name >> number >> x >> y >> length >> direction >> nameSize >>
          numberSize >> unit >> convert >> type >> shape;
      open->pins.push_back(name + " " + x + "," + y + " " + direction + " " +
                           type + " " + shape);
    } else if (word == "ENDDEF") {
      open = nullptr;
    }
    if (!line.empty()) last = line;
  }
  library.framed = header && last == "#End Library";
  return library;
}

Symbol Box(const char* prefix, int units, int width, int height) {
  Symbol symbol;
  symbol.prefix = prefix;
  symbol.units = units;
  symbol.kind = 'N';
  symbol.box = {-width / 2, height / 2, width / 2, -height / 2};
  return symbol;
}

Symbol Power(const std::string& name) {
  Symbol symbol;
  symbol.prefix = "#PWR";
  symbol.units = 1;
  symbol.kind = 'P';
  symbol.pins = {name + " 0,0 U W N"};  // hidden power input at the origin
  return symbol;
}

// Converts in `dir` with --modern; returns the library written beside.
Library ConvertModern(const ScratchDir& dir, const std::string& source,
                      const std::string& destination = "b") {
  RunResult run = RunPlancopy(dir, {"--modern", source, destination, "c"});
  EXPECT_EQ(run.status, 0) << run.output;
  std::string name = destination + "-cache.lib";
  EXPECT_TRUE(dir.Exists(name));
  Library library = ReadLibrary(dir.Read(name));
  EXPECT_TRUE(library.framed);
  return library;
}

TEST(SymbolCache, TheBundledExampleGetsABoxPerFoundPartAndAPowerSymbolPerName) {
  ScratchDir dir;
  dir.Write("a.aex", ReadSourceFile("examples/demo.aex"));
  dir.Write("c.src", ReadSourceFile("examples/demo.src"));
  Library library = ConvertModern(dir, "a");
  // XTAL_OLD is missing from the library: no symbol.
  EXPECT_EQ(library.order,
            std::vector<std::string>({"VCC", "GND", "LS04", "CAP_NP"}));
  EXPECT_EQ(library.symbols["VCC"], Power("VCC"));
  EXPECT_EQ(library.symbols["GND"], Power("GND"));
  EXPECT_EQ(library.symbols["LS04"], Box("U", 2, 400, 200));  // U5A, U5B
  EXPECT_EQ(library.symbols["CAP_NP"], Box("C", 1, 100, 300));
}

TEST(SymbolCache, EachNameOnceDefinedByWhatPlacedItFirst) {
  ScratchDir dir;
  dir.Write("c.src", "'R'\n3 1\n'VCC'\n2 2\n'A B'\n4 4\n'A_B'\n6 6\n");
  dir.Write("a.aex",
            "PART(0, 0, '1', 'R', DOWN\nREF(0, 0, 'R1')\n)\n"
            "PART(0, 0, '2', 'R'\nREF(0, 0, 'R2')\nDEVICE(2, 0)\n)\n"
            "PART(0, 0, '3', 'R'\nDEVICE(1, 0)\n)\n"
            "POWER(0, 0, 'VCC')\n"
            "PART(0, 0, '4', 'VCC'\nDEVICE(3, 0)\n)\n"
            "PART(0, 0, '5', 'A B'\n)\n"
            "PART(0, 0, '6', 'A_B'\n)\n"
            "POWER(0, 0, 'V BAT')\nPOWER(0, 0, '')\n");
  Library library = ConvertModern(dir, "a");
  EXPECT_EQ(library.order,
            std::vector<std::string>({"R", "VCC", "A_B", "V_BAT"}));
  // A part placed DOWN is turned by its placement, not in its symbol.
  EXPECT_EQ(library.symbols["R"], Box("R", 2, 300, 100));
  Symbol power = Power("VCC");
  power.units = 3;  // the highest unit placed under the name
  EXPECT_EQ(library.symbols["VCC"], power);
  EXPECT_EQ(library.symbols["A_B"], Box("U", 1, 400, 400));
}

// The lines the editor reads, byte for byte: a part's box in each of its two
// units, a power symbol,
// and a definition merged from a sub-sheet's cache, its fields spaced anew
// and its line ends made plain.
TEST(SymbolCache, TheLibraryIsWrittenByteForByte) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
  dir.Write("c.src", "'R'\n3 1\n");
  dir.Write("a.aex",
            "PART(0, 0, '1', 'R'\nREF(0, 0, 'R1')\nDEVICE(2, 0)\n)\n"
            "POWER(0, 0, 'VCC')\n"
            "SHEET(0, 0, 1, 1, 'S', 'sub/s.sch'\n)\n");
  dir.Write("sub/s-cache.lib",
            "EESchema-LIBRARY Version 2.4\r\n#\r\n# X\r\n#\r\n"
            "DEF  X  U 0\t40 Y Y 3 F N\r\nF0 \"U\" 0 0 50 H V C CNN\r\n"
            "DRAW\r\nENDDRAW\r\nENDDEF\r\n"
            "DEF VCC #PWR 0 0 Y Y 4 F P\nENDDEF\n#\n#End Library\n");
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  ASSERT_EQ(run.status, 0) << run.errors;
  EXPECT_EQ(dir.Read("b-cache.lib"),
            "EESchema-LIBRARY Version 2.4\n#encoding utf-8\n"
            "#\n# R\n#\n"
            "DEF R R 0 40 Y Y 2 F N\n"
            "F0 \"R\" 0 100 50 H V C CNN\n"
            "F1 \"R\" 0 -100 50 H V C CNN\n"
            "F2 \"\" 0 0 50 H I C CNN\n"
            "F3 \"\" 0 0 50 H I C CNN\n"
            "DRAW\n"
            "S -150 50 150 -50 1 1 10 f\n"
            "S -150 50 150 -50 2 1 10 f\n"
            "ENDDRAW\n"
            "ENDDEF\n"
            "#\n# VCC\n#\n"
            "DEF VCC #PWR 0 0 Y Y 4 F P\n"
            "F0 \"#PWR\" 0 -150 50 H I C CNN\n"
            "F1 \"VCC\" 0 150 50 H V C CNN\n"
            "F2 \"\" 0 0 50 H I C CNN\n"
            "F3 \"\" 0 0 50 H I C CNN\n"
            "DRAW\n"
            "P 2 0 1 0 0 0 0 50 N\n"
            "P 2 0 1 0 -50 50 50 50 N\n"
            "X VCC 1 0 0 0 U 50 50 1 1 W N\n"
            "ENDDRAW\n"
            "ENDDEF\n"
            "#\n# X\n#\n"
            "DEF X U 0 40 Y Y 3 F N\n"
            "F0 \"U\" 0 0 50 H V C CNN\n"
            "DRAW\n"
            "ENDDRAW\n"
            "ENDDEF\n"
            "#\n#End Library\n");
}

// A part of several units has its box drawn in each of them: one drawn for
// all units would be saved back by the editor as a part of one. A part of
// one unit keeps its box for all units.
TEST(SymbolCache, APartOfSeveralUnitsHasABoxInEach) {
  struct Case {
    const char* device;  // the block's DEVICE line: the unit placed
    int units;
  };
  const Case cases[] = {{"", 1}, {"DEVICE(2, 1)\n", 2}, {"DEVICE(8, 1)\n", 8}};
  for (const Case& test : cases) {
    SCOPED_TRACE(test.units);
    ScratchDir dir;
    dir.Write("c.src", "'R'\n3 1\n");
    dir.Write("a.aex",
              std::string("PART(0, 0, '1', 'R'\n") + test.device + ")\n");
    EXPECT_EQ(ConvertModern(dir, "a").symbols["R"].units, test.units);
    std::vector<std::string> boxes, expected;
    std::istringstream lines(dir.Read("b-cache.lib"));
    for (std::string line; std::getline(lines, line);) {
      if (line.rfind("S ", 0) == 0) boxes.push_back(line);
    }
    auto box = [](int unit) {
      return "S -150 50 150 -50 " + std::to_string(unit) + " 1 10 f";
    };
    if (test.units == 1) expected.push_back(box(0));
    for (int unit = 1; test.units > 1 && unit <= test.units; ++unit)
      expected.push_back(box(unit));
    EXPECT_EQ(boxes, expected);
  }
}

TEST(SymbolCache, TheUnitCountStaysWithin255) {
  ScratchDir dir;
  dir.Write("c.src", "'R'\n3 1\n");
  dir.Write("a.aex", "PART(0, 0, '1', 'R'\nDEVICE(9999, 0)\n)\n");
  EXPECT_EQ(ConvertModern(dir, "a").symbols["R"].units, 255);
}

TEST(SymbolCache, AHierarchyConvertedBottomUpHandsItsSymbolsUp) {
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("sub").c_str(), 0700), 0);
  dir.Write("c.src", "'R'\n3 1\n'LS04'\n4 2\n'CAP'\n1 3\n");
  dir.Write("leaf.aex", "PART(0, 0, '1', 'CAP'\n)\nPOWER(0, 0, 'GND')\n");
  dir.Write("mid.aex",
            "PART(0, 0, '1', 'LS04'\nDEVICE(4, 1)\n)\n"
            "SHEET(0, 0, 1, 1, 'LEAF', 'leaf.SCH'\n)\n");
  dir.Write("top.aex",
            "PART(0, 0, '1', 'R'\n)\n"
            "SHEET(0, 0, 1, 1, 'MID', 'sub/mid.sch'\n)\n"
            "SHEET(0, 0, 1, 1, 'SELF', 'top.sch'\n)\n"
            "SHEET(0, 0, 1, 1, 'NOT YET', 'other'\n)\n"
            "PART(0, 0, '2', 'LS04'\nDEVICE(2, 1)\n)\n");
  ConvertModern(dir, "leaf", "sub/leaf");
  ConvertModern(dir, "mid", "sub/mid");
  Library top = ConvertModern(dir, "top", "top");
  EXPECT_EQ(top.order, std::vector<std::string>({"R", "LS04", "CAP", "GND"}));
  EXPECT_EQ(top.symbols["LS04"], Box("U", 4, 400, 200));
  EXPECT_EQ(top.symbols["CAP"], Box("U", 1, 100, 300));
  EXPECT_EQ(top.symbols["GND"], Power("GND"));
  // Converting the top again reads its own old cache no more.
  EXPECT_EQ(ConvertModern(dir, "top", "top").order, top.order);
}

// Whether the first read of `path` fails, as /proc/self/mem's does.
bool ReadingFails(const char* path) {
  int file = open(path, O_RDONLY);
  if (file < 0) return false;
  char byte;
  bool fails = read(file, &byte, 1) < 0;
  close(file);
  return fails;
}

// A sub-sheet's cache that exists but cannot be used is told on standard
// error, once however many sheets name it, and brings nothing, not even the
// definitions before the fault; the run goes on with the other sheets'
// caches. One that does not exist is a sheet not converted yet.
TEST(SymbolCache, ASubSheetCacheThatCannotBeUsedIsToldAndBringsNothing) {
  enum class Make { None, Folder, Fifo, Link, File };
  struct Case {
    const char* name;
    Make make;
    std::string content;  // of the file, or where the link leads
    const char* reason;   // nullptr: nothing told
    bool merged;          // S and VCC's count of 7 came from it
  };
  const std::string definitions =
      "DEF S U 0 40 Y Y 1 F N\nENDDEF\nDEF VCC #PWR 0 0 Y Y 7 F P\nENDDEF\n";
  const std::string longest(65536, 'x');
  const Case cases[] = {
      {"none: the sheet is not converted yet", Make::None, "",
       "No such file or directory: its sheet is not converted yet (convert "
       "the sheets first, or use -r)",
       false},
      {"a folder", Make::Folder, "", "Is a directory", false},
      {"a FIFO", Make::Fifo, "", "not a regular file", false},
      {"a device", Make::Link, "/dev/zero", "not a regular file", false},
      {"a link loop", Make::Link, "s-cache.lib",
       "Too many levels of symbolic links", false},
      {"a dangling link", Make::Link, "nowhere", "No such file or directory",
       false},
      {"a failed read", Make::Link, "/proc/self/mem", "Input/output error",
       false},
      {"a line too long", Make::File, definitions + longest + "x\n",
       "line longer than 65536 bytes: not a symbol library", false},
      {"no line end at all", Make::File, std::string(200000, '\0'),
       "line longer than 65536 bytes: not a symbol library", false},
      // The longest line a cache may have, and a last line without its end.
      {"a line of 64 KiB", Make::File,
       "DEF S U 0 40 Y Y 1 F N\n" + longest +
           "\nENDDEF\nDEF VCC #PWR 0 0 Y Y 7 F P\nENDDEF",
       nullptr, true},
  };
  std::string output;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (std::string(c.content) == "/proc/self/mem" &&
        !ReadingFails("/proc/self/mem")) {
      continue;  // the system reads it here
    }
    ScratchDir dir;
    dir.Write("c.src", "");
    dir.Write("a.aex",
              "POWER(0, 0, 'VCC')\n"
              "SHEET(0, 0, 1, 1, 'S', 's.sch'\n)\n"
              "SHEET(0, 0, 1, 1, 'G', 'g.sch'\n)\n"
              "SHEET(0, 0, 1, 1, 'S AGAIN', 's.sch'\n)\n");
    dir.Write("g-cache.lib", "DEF G U 0 40 Y Y 1 F N\nENDDEF\n");
    std::string cache = dir.File("s-cache.lib");
    int watch = -1;
    switch (c.make) {
      case Make::None:
        break;
      case Make::Folder:
        ASSERT_EQ(mkdir(cache.c_str(), 0700), 0);
        break;
      case Make::Fifo:
        ASSERT_EQ(mkfifo(cache.c_str(), 0600), 0);
        // Opening it would wait for a writer: it must not be opened at all.
        watch = inotify_init1(IN_NONBLOCK);
        ASSERT_GE(watch, 0);
        ASSERT_GE(inotify_add_watch(watch, cache.c_str(), IN_OPEN), 0);
        break;
      case Make::Link:
        ASSERT_EQ(symlink(c.content.c_str(), cache.c_str()), 0);
        break;
      case Make::File:
        dir.Write("s-cache.lib", c.content);
        break;
    }
    RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors,
              c.reason == nullptr
                  ? ""
                  : "plancopy: s-cache.lib: " + std::string(c.reason) + "\n");
    if (output.empty()) output = run.output;
    EXPECT_EQ(run.output, output);
    Library library = ReadLibrary(dir.Read("b-cache.lib"));
    EXPECT_EQ(library.order, c.merged
                                 ? std::vector<std::string>({"VCC", "S", "G"})
                                 : std::vector<std::string>({"VCC", "G"}));
    EXPECT_EQ(library.symbols["VCC"].units, c.merged ? 7 : 1);
    if (watch >= 0) {
      char event[sizeof(inotify_event) + 256];
      EXPECT_LT(read(watch, event, sizeof event), 0) << "the FIFO was opened";
      close(watch);
    }
  }
}

TEST(SymbolCache, TheDefaultConversionWritesNoLibrary) {
  ScratchDir dir;
  dir.Write("a.aex", ReadSourceFile("examples/demo.aex"));
  dir.Write("c.src", ReadSourceFile("examples/demo.src"));
  EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).status, 0);
  EXPECT_TRUE(dir.Exists("b.sch"));
  EXPECT_FALSE(dir.Exists("b-cache.lib"));
}

TEST(SymbolCache, ALibraryThatCannotBeReplacedFailsTheRunAndKeepsTheDrawing) {
  ScratchDir dir;
  dir.Write("a.aex", "POWER(0, 0, 'VCC')\n");
  dir.Write("c.src", "");
  dir.Write("b.sch", "the old drawing\n");
  ASSERT_EQ(mkdir(dir.File("b-cache.lib").c_str(), 0700), 0);
  dir.Write("b-cache.lib/keep", "x");
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.output.find(" b-cache.lib impossible a "), std::string::npos)
      << run.output;
  EXPECT_EQ(dir.Read("b.sch"), "the old drawing\n");
  EXPECT_EQ(dir.Read("b-cache.lib/keep"), "x");
}

// A library that cannot be written fails the run after the conversion:
// the file size limit lets the drawing through but not the library.
TEST(SymbolCache, ALibraryThatCannotBeWrittenReplacesNeither) {
  ScratchDir dir;
  std::string drawing;
  for (int i = 0; i < 40; ++i) {
    drawing += "POWER(0, 0, 'P" + std::to_string(i) + "')\n";
  }
  dir.Write("a.aex", drawing);
  dir.Write("c.src", "");
  dir.Write("b.sch", "the old drawing\n");
  dir.Write("b-cache.lib", "the old symbols\n");
  RunOptions options;
  options.fileSizeLimit = 8192;  // the drawing is about 6 KB, the library 11
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"}, options);
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(run.output.find(" b-cache.lib impossible a ecrire\n"),
            std::string::npos)
      << run.output;
  EXPECT_EQ(dir.Read("b.sch"), "the old drawing\n");
  EXPECT_EQ(dir.Read("b-cache.lib"), "the old symbols\n");
}

// The messages are lost, not the files.
TEST(SymbolCache, AFailedStandardOutputStillWritesBothFiles) {
  ScratchDir dir;
  dir.Write("a.aex", "POWER(0, 0, 'VCC')\n");
  dir.Write("c.src", "");
  RunOptions options;
  options.outputFile = "/dev/full";
  RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"}, options);
  EXPECT_EQ(run.status, 255);
  EXPECT_NE(dir.Read("b.sch").find("L b:VCC #VCC?"), std::string::npos);
  EXPECT_EQ(ReadLibrary(dir.Read("b-cache.lib")).order,
            std::vector<std::string>({"VCC"}));
}

// A run that fails, before or after converting, leaves the old library as it
// was, even one that has to be written in place (it has a second name).
TEST(SymbolCache, AFailedRunLeavesTheOldLibraryAsItWas) {
  struct Case {
    const char* name;
    const char* drawing;  // "unreadable": a file that fails at its first read
    bool destinationIsAFolder;
  };
  const Case cases[] = {
      {"the destination is refused", "POWER(0, 0, 'VCC')\n", true},
      {"the drawing fails to read", "unreadable", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    if (std::string(c.drawing) == "unreadable") {
      ASSERT_EQ(symlink("/proc/self/mem", dir.File("a.aex").c_str()), 0);
    } else {
      dir.Write("a.aex", c.drawing);
    }
    dir.Write("c.src", "");
    dir.Write("b-cache.lib", "the old symbols\n");
    ASSERT_EQ(link(dir.File("b-cache.lib").c_str(), dir.File("keep").c_str()),
              0);
    if (c.destinationIsAFolder) {
      ASSERT_EQ(mkdir(dir.File("b.sch").c_str(), 0700), 0);
    }
    RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(dir.Read("b-cache.lib"), "the old symbols\n");
    EXPECT_EQ(dir.Read("keep"), "the old symbols\n");
  }
}

TEST(SymbolCache, ALibraryThatIsTheDestinationIsRefused) {
  for (bool libraryLinksToDrawing : {true, false}) {
    SCOPED_TRACE(libraryLinksToDrawing ? "b-cache.lib -> b.sch"
                                       : "b.sch -> b-cache.lib");
    ScratchDir dir;
    dir.Write("a.aex", "POWER(0, 0, 'VCC')\n");
    dir.Write("c.src", "");
    const char* file = libraryLinksToDrawing ? "b.sch" : "b-cache.lib";
    const char* link = libraryLinksToDrawing ? "b-cache.lib" : "b.sch";
    dir.Write(file, "kept\n");
    ASSERT_EQ(symlink(file, dir.File(link).c_str()), 0);
    RunResult run = RunPlancopy(dir, {"--modern", "a", "b", "c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output,
              std::string(kBanner) + " b-cache.lib impossible a creer\n");
    EXPECT_EQ(run.errors,
              "plancopy: b-cache.lib: is the same file as the destination\n");
    EXPECT_EQ(dir.Read(file), "kept\n");
  }
}

// A destination that cannot be written is told, not its library.
TEST(SymbolCache, ADestinationThatCannotBeCreatedIsToldFirst) {
  ScratchDir dir;
  dir.Write("a.aex", "POWER(0, 0, 'VCC')\n");
  dir.Write("c.src", "");
  RunResult run = RunPlancopy(dir, {"--modern", "a", "missing/b", "c"});
  EXPECT_EQ(run.status, 255);
  EXPECT_EQ(run.output,
            std::string(kBanner) + " missing/b.sch impossible a creer\n");
  EXPECT_EQ(dir.List(), std::vector<std::string>({"a.aex", "c.src"}));
}

// A sheet naming the drawing's own destination brings nothing: its
// library is the one being written, not a sheet's to be converted first.
TEST(SymbolCache, ASheetNamingTheDrawingItselfIsNoSubSheet) {
  ScratchDir dir;
  dir.Write("a.aex", "SHEET(1, 1, 1, 1, 'self', 'b.sch'\n)\n");
  dir.Write("c.src", "");
  for (bool oldLibrary : {false, true}) {
    SCOPED_TRACE(oldLibrary ? "an old library" : "no library yet");
    if (oldLibrary) {
      dir.Write("b-cache.lib", "DEF OLD U 0 40 Y Y 1 F N\nENDDEF\n");
    }
    RunResult run = RunPlancopy(dir, {"-m", "a", "b", "c"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(run.errors, "");
    EXPECT_EQ(ReadLibrary(dir.Read("b-cache.lib")).order,
              std::vector<std::string>());
  }
}

}  // namespace
