// The command line: the option for today's editor, help and version, three
// names whatever they look like, and names in capitals from DOS disks.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstddef>
#include <string>
#include <utility>
#include <vector>

#include "binary_runner.h"

namespace {

using Names = std::vector<std::string>;

// Printed to standard output after the banner on a usage error; the reason goes to standard error.
// Tests compare the two joined, character by character, so the leading space and the final newline
// count.
const char* const kUsage =
    " usage plancopy source destination librairie (sans extension)\n";

// Converts `source`, which fits on an A4 page, in a fresh folder, with or
// without the option, and returns the destination after its header (and
// its page, with the option) and before its last line (with the option).
std::string Converted(const std::string& source, bool modern) {
  // Each call gets its own folder, so the b.sch read below can't be one left by an earlier
  // conversion.
  ScratchDir dir;
  dir.Write("a.aex", source);
  dir.Write("c.src", "");
  std::vector<std::string> arguments = {"a", "b", "c"};
  if (modern) arguments.insert(arguments.begin(), "--modern");
  RunResult run = RunPlancopy(dir, arguments);
  EXPECT_EQ(run.status, 0) << run.output;
  std::string destination = dir.Read("b.sch");
  // The expected start is built from the same pieces the program should write in order: header,
  // then, with the option only, the page line and the page's other lines.
  std::string start = modern ? kModernHeader : kHeader;
  if (modern) start += std::string(kA4PageLine) + kPageFields;
  std::string end = modern ? kModernEnd : "";
  EXPECT_EQ(destination.compare(0, start.size(), start), 0);
  // The expectations above don't stop the function. On a destination shorter than start and end
  // together, the unsigned subtractions below would wrap, and substr could throw; the text is
  // returned whole instead, so the caller's comparison shows what was written.
  if (destination.size() < start.size() + end.size()) return destination;
  // Without the option `end` is empty and this compares two empty strings, which holds.
  EXPECT_EQ(destination.substr(destination.size() - end.size()), end);
  return destination.substr(start.size(),
                            destination.size() - start.size() - end.size());
}

// One source with the records expected from it in both spellings, header, page and last line left
// out as Converted strips them.
struct SpellingCase {
  const char* source;
  const char* classic;
  const char* modern;
};

TEST(Modern, SpellsTheSixKeywordLinesAsTodaysEditorReadsThem) {
  // Coordinates come out multiplied by 1000: 0.1 gives 100. An entry's first point lies 100 to the
  // left of the given one, above it for "\" (400 400) and below it for "/" (400 600). The port's x
  // is its position plus its length, 0.5 + 0.3 giving 800, and the space in its name becomes an
  // underscore.
  const SpellingCase cases[] = {
      {"WIRE(0.1, 0.2, 0.3, 0.2)\n", "Wire Wire L\n    100 200 300 200\n",
       "Wire Wire Line\n    100 200 300 200\n"},
      {"DLINE(0.1, 0.2, 0.3, 0.2)\n", "Wire Notes L\n    100 200 300 200\n",
       "Wire Notes Line\n    100 200 300 200\n"},
      {"BUS(0.1, 0.2, 0.3, 0.2)\n", "Wire Bus B\n    100 200 300 200\n",
       "Wire Bus Line\n    100 200 300 200\n"},
      {"ENTRY(0.5, 0.5, \\ B)\n", "Entry Bus B\n\t400 400 500 500\n",
       "Entry Bus Bus\n\t400 400 500 500\n"},
      {"ENTRY(0.5, 0.5, / W)\n", "Entry Wire L\n\t400 600 500 500\n",
       "Entry Wire Line\n\t400 600 500 500\n"},
      {"MODPORT(0.5, 0.25, 'DATA BUS', 0.3, RIGHT, INPUT)\n",
       "T G 800 250 0 60 Input\nDATA_BUS\n",
       "Text HLabel 800 250 0 60 Input ~ 0\nDATA_BUS\n"},
      // A note and a label end their numbers as the editor reads them;
      // every other record is written alike.
      {"TEXT(0.5, 0.25, 0, 1, 'Hi')\nLABEL(0.5, 0.25, 0, 1, 'L')\n"
       "NOCONN(0.1, 0.2)\n",
       "Text Notes 500 250 3 60\nHi\nText Label 500 250 3 60\nL\n"
       "NoConn ~ 100 200\n",
       "Text Notes 500 250 3 60 ~ 0\nHi\nText Label 500 250 3 60 ~ 0\nL\n"
       "NoConn ~ 100 200\n"},
  };
  for (const SpellingCase& c : cases) {
    SCOPED_TRACE(c.source);
    // The classic spelling is checked beside the modern one, so a change made for the option that
    // leaks into the default output fails here too.
    EXPECT_EQ(Converted(c.source, false), c.classic);
    EXPECT_EQ(Converted(c.source, true), c.modern);
  }
}

// The size is tested first because the subtraction is unsigned: for a text shorter than `end` it
// would wrap, and compare would throw for a position past the end. An empty `end` matches any
// text.
bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() &&
         text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// Whether `modern` is `classic` respelled: the header's version, the
// keyword pairs, the endings of texts and component fields, a component's
// symbol named by the run's library (the example's names need no spelling
// out) and a power symbol's hidden reference. The rest of each line must
// stay as it was.
bool IsRespelled(const std::string& classic, const std::string& modern) {
  // What the modern form appends: the first to ports, notes and labels, the second to component
  // fields.
  const std::string kTextEnd = " ~ 0", kFieldEnd = " C CNN";
  if (classic == "EESchema Schematic File Version 1")
    return modern == "EESchema Schematic File Version 4";
  // Compared as whole lines, since the coordinates of these records stand on the line that
  // follows.
  const std::pair<const char*, const char*> kPairs[] = {
      {"Wire Wire L", "Wire Wire Line"},   {"Wire Notes L", "Wire Notes Line"},
      {"Wire Bus B", "Wire Bus Line"},     {"Entry Bus B", "Entry Bus Bus"},
      {"Entry Wire L", "Entry Wire Line"},
  };
  for (const auto& pair : kPairs) {
    if (classic == pair.first) return modern == pair.second;
  }
  // Only the keyword changes in front and the ending is added: "T G 800 250 0 60 Input" must
  // become "Text HLabel 800 250 0 60 Input ~ 0".
  const std::string port = "T G ";
  if (classic.rfind(port, 0) == 0)
    return modern == "Text HLabel " + classic.substr(port.size()) + kTextEnd;
  // rfind with position 0 can match only at the start of the line, which makes it a prefix test.
  if (classic.rfind("Text Notes ", 0) == 0 ||
      classic.rfind("Text Label ", 0) == 0)
    return modern == classic + kTextEnd;
  // "modern" is the destination name that the bundled example's test gives its second run;
  // renaming it there means changing it here.
  if (classic.rfind("L ", 0) == 0)
    return modern == "L modern:" + classic.substr(2);
  // A power symbol's reference field, hidden.
  const std::string shown = " 0000";
  // Must come before the general field rule, which also matches "F 0 " and would expect the flags
  // unchanged. Cutting four characters drops "0000" but keeps the space before it, so a line
  // ending in "60 0000" must end in "60 0001 C CNN".
  if (classic.rfind("F 0 \"#", 0) == 0 && EndsWith(classic, shown))
    return modern == classic.substr(0, classic.size() - 4) + "0001" + kFieldEnd;
  if (classic.rfind("F 0 ", 0) == 0 || classic.rfind("F 1 ", 0) == 0)
    return modern == classic + kFieldEnd;
  // A differing line of no kind listed above is refused, so a new respelling needs its own rule
  // here.
  return false;
}

// Converts one drawing both ways, removes from the modern result what has no classic counterpart
// (the page and the last line), then compares the rest line by line.
TEST(Modern, TheBundledExampleDiffersOnlyInTheRespelledLines) {
  ScratchDir dir;
  dir.Write("demo.aex", ReadSourceFile("examples/demo.aex"));
  dir.Write("demo.src", ReadSourceFile("examples/demo.src"));
  // Both runs share a folder, so their destinations need different names to be read side by side.
  RunResult classicRun = RunPlancopy(dir, {"demo", "classic", "demo"});
  RunResult modernRun = RunPlancopy(dir, {"-m", "demo", "modern", "demo"});
  EXPECT_EQ(classicRun.status, 0);
  EXPECT_EQ(modernRun.status, 0);
  // The option may change the file written but not what is printed.
  EXPECT_EQ(modernRun.output, classicRun.output);
  std::vector<std::string> classic = LinesOf(dir.Read("classic.sch"));
  std::vector<std::string> modern = LinesOf(dir.Read("modern.sch"));
  // The page after the four header lines: an A4 one holds the example.
  std::vector<std::string> page =
      LinesOf(std::string(kA4PageLine) + kPageFields);
  // Stops the test unless something follows the page. The iterators below then stay within the
  // vector, and a line is left for back() and pop_back() once the page is erased.
  ASSERT_GT(modern.size(), 4 + page.size());
  auto pageStart = modern.begin() + 4;
  // Iterator offsets are signed while size() is not, hence the cast.
  auto pageEnd = pageStart + static_cast<std::ptrdiff_t>(page.size());
  EXPECT_EQ(std::vector<std::string>(pageStart, pageEnd), page);
  // Erasing invalidates pageStart and pageEnd, so the page has to be compared before this.
  modern.erase(pageStart, pageEnd);
  // And a last line after every record.
  EXPECT_EQ(modern.back() + "\n", kModernEnd);
  modern.pop_back();
  // An assertion, not an expectation, because the loop indexes both vectors by the length of the
  // first.
  ASSERT_EQ(classic.size(), modern.size());
  int respelled = 0;
  for (std::size_t i = 0; i < classic.size(); ++i) {
    // Lines spelled alike need no rule; IsRespelled judges only the pairs that differ.
    if (classic[i] == modern[i]) continue;
    EXPECT_TRUE(IsRespelled(classic[i], modern[i]))
        << "line " << i + 1 << ": " << classic[i] << " / " << modern[i];
    ++respelled;
  }
  // Equal lines pass the loop unexamined, so this floor is what shows that respelling took place.
  // The version line counts as one.
  EXPECT_GE(respelled, 6);  // the example holds every kind of them
  EXPECT_EQ(classic[0], "EESchema Schematic File Version 1");
}

// One command line and what it must give, run in a folder that holds only a.aex and c.src.
struct ArgumentCase {
  const char* name;
  std::vector<std::string> arguments;
  int status;
  std::string output;  // exactly, or the start of it when `prefix`
  bool prefix;
  // When true, standard output is compared only as far as the banner, since progress follows it.
  // It speaks of b.sch alone: a row that writes another destination, such as "-h.sch", has false
  // here and its output compared whole.
  bool converts;            // b.sch written from a.aex and c.src
  std::string errors = "";  // standard error, exactly
};

// What a usage error tells on standard error.
std::string Usage(const std::string& what) {
  // Usage("-m given twice") gives "plancopy: usage: -m given twice" and a newline.
  return "plancopy: usage: " + what + "\n";
}

// The summary expected on standard error in the rows with the recursive option: the one drawing
// has no sheets and names no part.
const std::string kDesignOfOne =
    "plancopy: design: 1 drawing converted, 0 sheets whose drawing is "
    "missing, 0 parts the library lacks\n";

const std::string kTwoNames =
    Usage("2 names given where three are needed: source destination library");

// Just the beginning, so the rest of the help text can change without touching the rows that use
// it.
const std::string kHelpStart =
    "Usage: plancopy [--modern] [--recursive] source";

TEST(CommandLine, EachFormOfTheArguments) {
  const std::string banner = kBanner;
  const std::string usage = banner + kUsage;
  // Three arguments whose first names an existing drawing are taken as names: "a -h c" converts,
  // printing N for its one record, while "-h x y" shows the help because there is no -h.aex.
  // Otherwise help wins even after names, unless "--" came before it. The message for a missing
  // name quotes the option as it was typed, "-m" or "--modern" or the group "-mr".
  const ArgumentCase cases[] = {
      {"help",
       {"--help"},
       0,
       "Usage: plancopy [--modern] [--recursive] source",
       true,
       false},
      {"short help",
       {"-h"},
       0,
       "Usage: plancopy [--modern] [--recursive] source",
       true,
       false},
      {"version", {"--version"}, 0, "plancopy 1.2\n", false, false},
      {"short version", {"-V"}, 0, "plancopy 1.2\n", false, false},
      {"three names", {"a", "b", "c"}, 0, banner, false, true},
      {"modern", {"--modern", "a", "b", "c"}, 0, banner, false, true},
      {"short modern", {"-m", "a", "b", "c"}, 0, banner, false, true},
      {"both options",
       {"-m", "-r", "a", "b", "c"},
       0,
       banner,
       false,
       true,
       kDesignOfOne},
      {"the options ended",
       {"-m", "-r", "--", "a", "b", "c"},
       0,
       banner,
       false,
       true,
       kDesignOfOne},
      {"unknown option",
       {"--bogus", "a", "b", "c"},
       1,
       usage,
       false,
       false,
       Usage("--bogus: no such option")},
      {"help before four names",
       {"--help", "a", "b", "c"},
       0,
       kHelpStart,
       true,
       false},
      {"help and one more", {"-h", "x"}, 0, kHelpStart, true, false},
      {"help and two more", {"-h", "x", "y"}, 0, kHelpStart, true, false},
      {"help after options and names",
       {"-m", "x", "--help", "y"},
       0,
       kHelpStart,
       true,
       false},
      {"help in a group", {"-mh", "a", "b", "c"}, 0, kHelpStart, true, false},
      {"version after a name",
       {"x", "--version"},
       0,
       "plancopy 1.2\n",
       false,
       false},
      {"help after the end of the options is a name",
       {"--", "--help", "b", "c"},
       255,
       banner + " --help.aex non trouve\n",
       false,
       false,
       "plancopy: --help.aex: No such file or directory\n"},
      {"three names whose first is a drawing, help among them",
       {"a", "-h", "c"},
       0,
       banner + "N",
       false,
       false},
      {"the same, the drawing named with its extension",
       {"a.aex", "-V", "c"},
       0,
       banner + "N",
       false,
       false},
      {"the same, the drawing named in another case",
       {"A", "-V", "c"},
       0,
       banner + "N",
       false,
       false,
       "plancopy: 'A' read as a.aex\n"},
      {"short options combined",
       {"-mr", "a", "b", "c"},
       0,
       banner,
       false,
       true,
       kDesignOfOne},
      {"combined the other way",
       {"-rm", "a", "b", "c"},
       0,
       banner,
       false,
       true,
       kDesignOfOne},
      {"an option twice in a group",
       {"-mm", "a", "b", "c"},
       1,
       usage,
       false,
       false,
       Usage("-m given twice")},
      {"a group with a letter of no option",
       {"-mx", "a", "b", "c"},
       1,
       usage,
       false,
       false,
       Usage("-mx: no such option")},
      {"a group, two names",
       {"-mr", "a", "b"},
       1,
       usage,
       false,
       false,
       Usage("-mr needs three names after it")},
      {"an option twice",
       {"-m", "--modern", "a", "b", "c"},
       1,
       usage,
       false,
       false,
       Usage("--modern given twice")},
      {"modern, two names",
       {"-m", "a", "b"},
       1,
       usage,
       false,
       false,
       Usage("-m needs three names after it")},
      {"recursive, two names",
       {"--recursive", "a", "b"},
       1,
       usage,
       false,
       false,
       Usage("--recursive needs three names after it")},
      {"modern, four names",
       {"-m", "a", "b", "c", "d"},
       1,
       usage,
       false,
       false,
       Usage("4 names given where three are needed: source destination "
             "library")},
      {"two names after the end of the options",
       {"--", "a", "b"},
       1,
       usage,
       false,
       false,
       kTwoNames},
      {"an option after the names",
       {"a", "b", "c", "-m"},
       1,
       usage,
       false,
       false,
       Usage("-m comes after the names: options come first")},
      {"no arguments",
       {},
       1,
       usage,
       false,
       false,
       Usage("0 names given where three are needed: source destination "
             "library")},
      {"a name alone",
       {"a"},
       1,
       usage,
       false,
       false,
       Usage("1 name given where three are needed: source destination "
             "library")},
  };
  for (const ArgumentCase& c : cases) {
    SCOPED_TRACE(c.name);
    // A fresh folder for each row, so that a b.sch found afterwards was written by that row's run.
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
    dir.Write("c.src", "");
    RunResult run = RunPlancopy(dir, c.arguments);
    // Only the low eight bits of an exit status reach the parent process, so -1 arrives as 255; a
    // row may give either.
    EXPECT_EQ(run.status, c.status == -1 ? 255 : c.status);
    if (c.prefix) {
      EXPECT_EQ(run.output.compare(0, c.output.size(), c.output), 0)
          << run.output;
    } else {
      // A length of npos takes the whole output, so a row that doesn't convert must print nothing
      // beyond what it states.
      EXPECT_EQ(
          run.output.substr(0, c.converts ? banner.size() : std::string::npos),
          c.output);
    }
    // Checked in every row: the default empty string demands that nothing was written to standard
    // error.
    EXPECT_EQ(run.errors, c.errors);
    EXPECT_EQ(dir.Exists("b.sch"), c.converts);
  }
}

// A destination that names a folder would be written as a hidden ".sch" in
// it: a usage error that suggests a file to name, with nothing written.
// Every other name is taken as it always was.
TEST(CommandLine, ADestinationThatNamesAFolderIsRefused) {
  // The example is the destination with "top" as its last part: a final "." is replaced, "out/."
  // giving "out/top", while ".." and repeated slashes are kept, "out//" giving "out//top".
  const struct {
    const char* destination;
    const char* example;
  } cases[] = {
      {".", "top"},         {"..", "../top"},         {"out/", "out/top"},
      {"out/.", "out/top"}, {"out/..", "out/../top"}, {"out//", "out//top"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.destination);
    ScratchDir dir;
    ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
    dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
    dir.Write("c.src", "");
    // The refusal has to be the same whether the three names stand alone or follow an option.
    for (bool modern : {false, true}) {
      std::vector<std::string> arguments = {"a", test.destination, "c"};
      if (modern) arguments.insert(arguments.begin(), "-m");
      RunResult run = RunPlancopy(dir, arguments);
      EXPECT_EQ(run.status, 1);
      EXPECT_EQ(run.output, std::string(kBanner) + kUsage);
      // This message has no "usage: " after the program's name, unlike those that Usage builds,
      // though the status and the standard output are those of a usage error.
      EXPECT_EQ(run.errors, std::string("plancopy: ") + test.destination +
                                ": names a folder; name the file to write, "
                                "for example " +
                                test.example + "\n");
      // List leaves out only "." and "..", so a hidden ".sch" would show up here or in the listing
      // of "out" below. Names come sorted, and the expected ones must be too.
      EXPECT_EQ(dir.List(),
                std::vector<std::string>({"a.aex", "c.src", "out"}));
      EXPECT_EQ(ScratchDir::ListOf(dir.File("out")),
                std::vector<std::string>());
    }
  }
  // The counterpart: a plain "out" is accepted although a folder has that name, because the file
  // written is out.sch beside it.
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0755), 0);
  dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
  dir.Write("c.src", "");
  EXPECT_EQ(RunPlancopy(dir, {"a", "out", "c"}).status, 0);
  EXPECT_TRUE(dir.Exists("out.sch"));
}

// Names completed by the shell keep their extensions: an input's is taken
// when no file of the name with a second one exists; the destination keeps
// its second one, and says so.
TEST(CommandLine, NamesGivenWithTheirExtensions) {
  // The message for a name that matches nothing gives the completed form, x.aex.aex, not the name
  // as typed.
  const struct {
    const char* name;
    Names arguments;
    int status;
    const char* written;  // the destination, or none
    std::string errors;
  } cases[] = {
      {"inputs with their extensions", {"a.aex", "b", "c.src"}, 0, "b.sch", ""},
      {"in capitals", {"A.AEX", "b", "C.SRC"}, 0, "b.sch", ""},
      {"a drawing named with a second extension wins",
       {"d.aex", "b", "c.src"},
       0,
       "b.sch",
       ""},
      {"the destination with its extension",
       {"a", "b.sch", "c"},
       0,
       "b.sch.sch",
       "plancopy: b.sch: writes b.sch.sch: the destination's name is given "
       "without .sch\n"},
      {"none exists",
       {"x.aex", "b", "c"},
       255,
       nullptr,
       "plancopy: x.aex.aex: No such file or directory\n"},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.name);
    ScratchDir dir;
    for (const char* name : {"a.aex", "A.AEX"}) {
      dir.Write(name, "NOCONN(0.1, 0.2)\n");
    }
    // With both d.aex and d.aex.aex present, the argument "d.aex" must read the second. The first
    // holds no record, so reading it by mistake could not produce the expected destination.
    dir.Write("d.aex", "not this one\n");
    dir.Write("d.aex.aex", "NOCONN(0.1, 0.2)\n");
    dir.Write("c.src", "");
    dir.Write("C.SRC", "");
    RunResult run = RunPlancopy(dir, test.arguments);
    EXPECT_EQ(run.status, test.status);
    EXPECT_EQ(run.errors, test.errors);
    // A null `written` marks a run that must fail; a std::string can't be built from it, so it
    // must not reach Read.
    if (test.written != nullptr) {
      EXPECT_EQ(dir.Read(test.written),
                std::string(kHeader) + "NoConn ~ 100 200\n");
    }
  }
}

// Because -m.aex exists, "-m" is read as the drawing's name and the other two arguments as
// destination and library. In the table above, "-m a b" is a usage error since no such drawing is
// there.
TEST(CommandLine, ThreeNamesThatLookLikeOptionsAreNames) {
  ScratchDir dir;
  dir.Write("-m.aex", "NOCONN(0.1, 0.2)\n");
  dir.Write("--help.src", "");
  RunResult run = RunPlancopy(dir, {"-m", "-V", "--help"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, std::string(kBanner) + "N");
  EXPECT_EQ(dir.Read("-V.sch"), std::string(kHeader) + "NoConn ~ 100 200\n");
}

TEST(CommandLine, InputsNamedInCapitalsAreFoundWhenTheLowerCaseOnesAreAbsent) {
  {
    // Only the extension is looked for in capitals; the base names are given exactly as the files
    // have them.
    ScratchDir dir;
    dir.Write("OLD.AEX", "NOCONN(0.1, 0.2)\n");
    dir.Write("LIB.SRC", "");
    RunResult run = RunPlancopy(dir, {"OLD", "new", "LIB"});
    EXPECT_EQ(run.status, 0);
    EXPECT_EQ(dir.Read("new.sch"), std::string(kHeader) + "NoConn ~ 100 200\n");
    // The capitals of the inputs don't carry over to the destination's extension.
    EXPECT_FALSE(dir.Exists("new.SCH"));
  }
  {  // the lower-case file wins when both exist
    // The two drawings hold different records, so the letter printed tells which was read: N
    // stands for the NOCONN of the lower-case file.
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
    dir.Write("a.AEX", "JUNCTION(0.1, 0.2)\n");
    dir.Write("c.src", "");
    EXPECT_EQ(RunPlancopy(dir, {"a", "b", "c"}).output,
              std::string(kBanner) + "N");
  }
  {  // one in capitals that cannot be read is no alternative
    ScratchDir dir;
    // A folder takes the place of the drawing because it can't be read as a file even by root,
    // whom a file's mode would not stop. The message then names Y.aex, as if nothing in capitals
    // were there.
    ASSERT_EQ(mkdir(dir.File("Y.AEX").c_str(), 0700), 0);
    dir.Write("c.src", "");
    RunResult run = RunPlancopy(dir, {"Y", "b", "c"});
    EXPECT_EQ(run.output, std::string(kBanner) + " Y.aex non trouve\n");
  }
  {  // neither: the message names the lower-case file
    ScratchDir dir;
    dir.Write("a.aex", "NOCONN(0.1, 0.2)\n");
    RunResult run = RunPlancopy(dir, {"a", "b", "c"});
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.output, std::string(kBanner) + " c.src non trouve\n");
    // The library is missing here as well, yet only the drawing is named: it is the first input
    // looked for.
    RunResult missing = RunPlancopy(dir, {"x", "b", "c"});
    EXPECT_EQ(missing.output, std::string(kBanner) + " x.aex non trouve\n");
  }
}

TEST(CommandLine, HelpAndVersionThatCannotBeShownFail) {
  for (const char* option : {"--help", "--version"}) {
    SCOPED_TRACE(option);
    ScratchDir dir;
    RunOptions full;
    // Writes to this Linux device fail with "No space left on device". Standard output goes there
    // uncaptured, so the status and standard error are what is left to check.
    full.outputFile = "/dev/full";
    RunResult run = RunPlancopy(dir, {option}, full);
    // A failed write ends with 255, which sets it apart from the 1 of a usage error.
    EXPECT_EQ(run.status, 255);
    EXPECT_EQ(run.errors,
              "plancopy: standard output: No space left on device\n");
  }
}

}  // namespace
