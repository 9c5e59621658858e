// The user-facing documents against the program: every example of the
// user's guide, the bundled example against its golden files, the README's
// first commands, and every link between the documents.
//
// The guide's examples are read out of docs/guide.md itself, so the guide
// and the tests cannot drift apart. A fenced block's info string says what
// it is:
//   aex          a drawing: starts a conversion example
//   src          the library of that example (empty when there is none)
//   sch          what the destination holds after its four header lines,
//                or, when it begins with the header, the whole destination
//   out          what the program prints after its banner; after an "sh"
//                block, everything that script prints
//   LANG PATH    a file (e.g. "aex drawings/amp.aex") for the next scripts
//   sh           a script run by /bin/sh in a folder holding the files
//                above, a copy of examples/ and plancopy on the PATH
// Other blocks ("shell", for commands that install things) are not run.
// A printed output that ends without a line end is compared as if it had
// one, since a fenced block cannot show that.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "binary_runner.h"

namespace {

std::string SourceDir() {
#ifdef PLANCOPY_SOURCE_DIR
  return PLANCOPY_SOURCE_DIR;
#else
  return "";
#endif
}

// Skips a test that needs the documents when the build does not say where
// they are.
#define REQUIRE_SOURCE_DIR()                                    \
  if (SourceDir().empty()) {                                    \
    GTEST_SKIP() << "PLANCOPY_SOURCE_DIR is not defined for "   \
                    "the tests; the documents cannot be found"; \
  }

std::string ReadFile(const std::string& path) {
  std::ifstream stream(path, std::ios::binary);
  std::stringstream content;
  content << stream.rdbuf();
  return content.str();
}

struct Block {
  int line;  // of the opening fence, counted from 1
  std::string info, content;
};

std::vector<Block> FencedBlocks(const std::string& text) {
  std::vector<Block> blocks;
  std::istringstream lines(text);
  std::string line;
  Block* open = nullptr;
  for (int number = 1; std::getline(lines, line); ++number) {
    if (open == nullptr) {
      if (line.compare(0, 3, "```") != 0) continue;
      blocks.push_back({number, line.substr(3), ""});
      open = &blocks.back();
    } else if (line == "```") {
      open = nullptr;
    } else {
      open->content += line + "\n";
    }
  }
  return blocks;
}

struct ConversionExample {
  int line;
  std::string drawing, library, destination, output;
  bool hasDestination = false, hasOutput = false;
};

struct File {
  std::string path, content;
};

struct Step {
  int line;
  std::string script, output;
  bool hasOutput = false;
};

struct ShellExample {
  int line;
  std::vector<File> files;
  std::vector<Step> steps;
};

struct Guide {
  std::vector<ConversionExample> conversions;
  std::vector<ShellExample> sessions;
  std::vector<std::string> errors;  // blocks that fit no example
};

Guide ParseGuide(const std::string& text) {
  Guide guide;
  // What the last block belonged to, so that the next can attach to it.
  enum { kNone, kConversion, kSession } last = kNone;
  for (const Block& block : FencedBlocks(text)) {
    std::string error;
    std::string::size_type blank = block.info.find(' ');
    if (block.info == "aex") {
      guide.conversions.push_back({block.line, block.content, "", "", ""});
      last = kConversion;
    } else if (block.info == "src" || block.info == "sch" ||
               (block.info == "out" && last == kConversion)) {
      ConversionExample* example =
          last == kConversion ? &guide.conversions.back() : nullptr;
      if (example == nullptr || example->hasOutput ||
          (block.info != "out" && example->hasDestination)) {
        error = "a \"" + block.info + "\" block out of place";
      } else if (block.info == "src") {
        example->library = block.content;
      } else if (block.info == "sch") {
        example->destination = block.content;
        example->hasDestination = true;
      } else {
        example->output = block.content;
        example->hasOutput = true;
      }
    } else if (blank != std::string::npos) {
      if (last != kSession || !guide.sessions.back().steps.empty())
        guide.sessions.push_back({block.line, {}, {}});
      guide.sessions.back().files.push_back(
          {block.info.substr(blank + 1), block.content});
      last = kSession;
    } else if (block.info == "sh") {
      if (last != kSession) guide.sessions.push_back({block.line, {}, {}});
      guide.sessions.back().steps.push_back({block.line, block.content, ""});
      last = kSession;
    } else if (block.info == "out") {
      Step* step = last == kSession && !guide.sessions.back().steps.empty()
                       ? &guide.sessions.back().steps.back()
                       : nullptr;
      if (step == nullptr || step->hasOutput) {
        error = "an \"out\" block out of place";
      } else {
        step->output = block.content;
        step->hasOutput = true;
      }
    } else {
      last = kNone;
    }
    if (!error.empty())
      guide.errors.push_back("line " + std::to_string(block.line) + ": " +
                             error);
  }
  for (const ConversionExample& example : guide.conversions) {
    if (!example.hasDestination && !example.hasOutput)
      guide.errors.push_back("line " + std::to_string(example.line) +
                             ": a drawing with nothing to compare");
  }
  for (const ShellExample& session : guide.sessions) {
    for (const Step& step : session.steps) {
      if (!step.hasOutput)
        guide.errors.push_back("line " + std::to_string(step.line) +
                               ": a script without its \"out\" block");
    }
  }
  return guide;
}

const Guide& TheGuide() {
  static const Guide guide =
      SourceDir().empty()
          ? Guide()
          : ParseGuide(ReadFile(SourceDir() + "/docs/guide.md"));
  return guide;
}

std::string WithFinalLineEnd(const std::string& text) {
  return text.empty() || text.back() == '\n' ? text : text + "\n";
}

TEST(Guide, EveryBlockBelongsToAnExample) {
  REQUIRE_SOURCE_DIR();
  const Guide& guide = TheGuide();
  ASSERT_FALSE(guide.conversions.empty()) << "no examples in docs/guide.md";
  ASSERT_FALSE(guide.sessions.empty()) << "no scripts in docs/guide.md";
  for (const std::string& error : guide.errors)
    ADD_FAILURE() << "docs/guide.md " << error;
}

// The examples are run in a loop inside one test each, not as one test per
// example: test names found when the tests were built would go stale as soon
// as the guide is edited.
void CheckConversion(const ConversionExample& example) {
  SCOPED_TRACE("docs/guide.md:" + std::to_string(example.line));
  ConvertedDrawing run = Convert(example.drawing, example.library);
  EXPECT_EQ(run.status, 0);
  if (example.hasDestination) {
    bool whole = example.destination.rfind(kHeader, 0) == 0;
    EXPECT_EQ(whole ? kHeader + run.destination : run.destination,
              example.destination);
  }
  if (example.hasOutput) {
    EXPECT_EQ(WithFinalLineEnd(run.output), example.output);
  }
}

TEST(Guide, EveryDrawingConvertsAsTheGuideShows) {
  REQUIRE_SOURCE_DIR();
  for (const ConversionExample& example : TheGuide().conversions)
    CheckConversion(example);
}

std::string Quoted(const std::string& text) { return "'" + text + "'"; }

// The program and the examples the scripts are given: the build's and the
// sources', or an installed copy's where the install test names them.
std::string FromEnvironment(const char* name, const std::string& otherwise) {
  const char* value = std::getenv(name);
  return value != nullptr && *value != '\0' ? value : otherwise;
}

void CheckSession(const ShellExample& session) {
  SCOPED_TRACE("docs/guide.md:" + std::to_string(session.line));
  const std::string program =
      FromEnvironment("PLANCOPY_GUIDE_PROGRAM", PLANCOPY_BINARY);
  const std::string examples =
      FromEnvironment("PLANCOPY_GUIDE_EXAMPLES", SourceDir() + "/examples");
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("bin").c_str(), 0700), 0);
  ASSERT_EQ(symlink(program.c_str(), dir.File("bin/plancopy").c_str()), 0);
  ASSERT_EQ(mkdir(dir.File("examples").c_str(), 0700), 0);
  for (const std::string& name : ScratchDir::ListOf(examples))
    dir.Write("examples/" + name, ReadFile(examples + "/" + name));
  for (const File& file : session.files) {
    std::string folder = file.path.substr(0, file.path.rfind('/') + 1);
    if (!folder.empty()) {
      ASSERT_EQ(std::system(("mkdir -p " + Quoted(dir.File(folder))).c_str()),
                0);
    }
    dir.Write(file.path, file.content);
  }
  for (const Step& step : session.steps) {
    SCOPED_TRACE("docs/guide.md:" + std::to_string(step.line));
    dir.Write(".step.sh", step.script);
    std::string command = "cd " + Quoted(dir.path()) +
                          " && PATH=" + Quoted(dir.File("bin")) +
                          ":\"$PATH\" LC_ALL=C sh .step.sh >.step.out 2>&1 "
                          "</dev/null";
    EXPECT_EQ(std::system(command.c_str()), 0);
    EXPECT_EQ(WithFinalLineEnd(dir.Read(".step.out")), step.output);
  }
}

TEST(Guide, EveryScriptPrintsWhatTheGuideShows) {
  REQUIRE_SOURCE_DIR();
  for (const ShellExample& session : TheGuide().sessions) CheckSession(session);
}

// The parser itself: what it makes of a guide, written out in one line.
std::string Describe(const Guide& guide) {
  std::string text;
  for (const ConversionExample& example : guide.conversions) {
    text += "conversion " + std::to_string(example.line) + ": " +
            example.drawing + "|" + example.library + "|" +
            (example.hasDestination ? example.destination : "-") + "|" +
            (example.hasOutput ? example.output : "-") + "; ";
  }
  for (const ShellExample& session : guide.sessions) {
    text += "session " + std::to_string(session.line) + ":";
    for (const File& file : session.files)
      text += " file " + file.path + "=" + file.content;
    for (const Step& step : session.steps)
      text += " step " + step.script + "->" + step.output;
    text += "; ";
  }
  for (const std::string& error : guide.errors) text += "error " + error + "; ";
  return text;
}

TEST(GuideParser, ReadsExamplesAndReportsBlocksThatFitNone) {
  struct Case {
    const char* name;
    const char* text;
    const char* parsed;
  };
  const Case cases[] = {
      {"conversion",
       "```aex\nA\n```\n```src\nL\n```\n```sch\nD\n```\n"
       "```out\nO\n```\n",
       "conversion 1: A\n|L\n|D\n|O\n; "},
      {"conversion without library or output",
       "text\n```aex\nA\n```\nmore text\n```sch\n\n```\n",
       "conversion 2: A\n||\n|-; "},
      {"output only", "```aex\nA\n```\n```out\n```\n",
       "conversion 1: A\n||-|; "},
      {"scripts share files until the next file",
       "```aex a/one.aex\n1\n```\n```sh\nA\n```\n```out\nx\n```\n"
       "```sh\nB\n```\n```out\ny\n```\n"
       "```src two.src\n2\n```\n```sh\nC\n```\n```out\nz\n```\n",
       "session 1: file a/one.aex=1\n step A\n->x\n step B\n->y\n; "
       "session 16: file two.src=2\n step C\n->z\n; "},
      {"blocks of other kinds are not run",
       "```shell\nrm -rf x\n```\n```\nplain\n```\n", ""},
      {"destination without drawing", "```sch\nX\n```\n",
       "error line 1: a \"sch\" block out of place; "},
      {"second destination", "```aex\nA\n```\n```sch\n```\n```sch\n```\n",
       "conversion 1: A\n|||-; "
       "error line 6: a \"sch\" block out of place; "},
      {"library after output", "```aex\nA\n```\n```out\n```\n```src\n```\n",
       "conversion 1: A\n||-|; "
       "error line 6: a \"src\" block out of place; "},
      {"drawing alone", "```aex\nA\n```\n",
       "conversion 1: A\n||-|-; "
       "error line 1: a drawing with nothing to compare; "},
      {"script alone", "```sh\ntrue\n```\n",
       "session 1: step true\n->; "
       "error line 1: a script without its \"out\" block; "},
      {"output after a block that is not run",
       "```shell\nls\n```\n```out\n```\n",
       "error line 4: an \"out\" block out of place; "},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.name);
    EXPECT_EQ(Describe(ParseGuide(test.text)), test.parsed);
  }
}

// The README's first command on the bundled example, byte for byte.
class BundledExample : public testing::TestWithParam<const char*> {};

std::string WithCarriageReturns(const std::string& text) {
  std::string result;
  for (char c : text) {
    if (c == '\n') result += '\r';
    result += c;
  }
  return result;
}

TEST_P(BundledExample, ConvertsAsTheGoldenFilesShow) {
  REQUIRE_SOURCE_DIR();
  bool windowsLineEnds = std::string(GetParam()) == "CRLF";
  ScratchDir dir;
  ASSERT_EQ(mkdir(dir.File("examples").c_str(), 0700), 0);
  ASSERT_EQ(mkdir(dir.File("out").c_str(), 0700), 0);
  for (const char* name : {"demo.aex", "demo.src"}) {
    std::string content = ReadFile(SourceDir() + "/examples/" + name);
    ASSERT_FALSE(content.empty()) << name;
    dir.Write(std::string("examples/") + name,
              windowsLineEnds ? WithCarriageReturns(content) : content);
  }
  RunResult run =
      RunPlancopy(dir, {"examples/demo", "out/demo", "examples/demo"});
  EXPECT_EQ(run.status, 0);
  EXPECT_EQ(run.output, ReadFile(SourceDir() + "/tests/data/demo.out"));
  EXPECT_EQ(dir.Read("out/demo.sch"),
            ReadFile(SourceDir() + "/tests/data/demo.sch"));
}

INSTANTIATE_TEST_SUITE_P(LineEnds, BundledExample,
                         testing::Values("LF", "CRLF"));

// The README starts with the two commands that the tests, CI and the
// install test mirror: the first converts the bundled example as
// BundledExample does.
TEST(Readme, StartsWithTheTwoCommands) {
  REQUIRE_SOURCE_DIR();
  std::vector<Block> blocks =
      FencedBlocks(ReadFile(SourceDir() + "/README.md"));
  ASSERT_GE(blocks.size(), 2u);
  EXPECT_EQ(blocks[0].info + "\n" + blocks[0].content,
            "sh\ncmake -S . -B build && cmake --build build -j2 --target "
            "plancopy && ./build/plancopy examples/demo build/demo "
            "examples/demo && echo && cat build/demo.sch\n");
  EXPECT_EQ(blocks[1].info + "\n" + blocks[1].content,
            "sh\nscripts/install-deps && cmake -S . -B build && cmake --build "
            "build -j2 && ctest --test-dir build --output-on-failure\n");
}

// The anchor a rendered page gives a heading: lower case, blanks as
// hyphens, punctuation but hyphens and underscores left out.
std::string AnchorOf(const std::string& heading) {
  std::string anchor;
  for (char c : heading) {
    auto byte = static_cast<unsigned char>(c);
    if (c == ' ') {
      anchor += '-';
    } else if (std::isalnum(byte) || c == '-' || c == '_' || byte >= 0x80) {
      anchor += static_cast<char>(std::tolower(byte));
    }
  }
  return anchor;
}

// The lines of `text` outside its fenced blocks, numbered from 1.
std::vector<std::pair<int, std::string>> ProseLines(const std::string& text) {
  std::vector<std::pair<int, std::string>> lines;
  std::istringstream stream(text);
  std::string line;
  bool fenced = false;
  for (int number = 1; std::getline(stream, line); ++number) {
    if (line.compare(0, 3, "```") == 0) {
      fenced = !fenced;
    } else if (!fenced) {
      lines.emplace_back(number, line);
    }
  }
  return lines;
}

// The anchors of every heading; a repeated one gets -1, -2, ...
std::set<std::string> AnchorsOf(const std::string& text) {
  std::set<std::string> anchors;
  std::map<std::string, int> seen;
  for (const auto& numbered : ProseLines(text)) {
    const std::string& line = numbered.second;
    std::string::size_type hashes = line.find_first_not_of('#');
    if (hashes == 0 || hashes > 6 || hashes == std::string::npos ||
        line[hashes] != ' ') {
      continue;
    }
    std::string anchor = AnchorOf(line.substr(hashes + 1));
    int repeated = seen[anchor]++;
    anchors.insert(repeated == 0 ? anchor
                                 : anchor + "-" + std::to_string(repeated));
  }
  return anchors;
}

// The targets of the inline links `[text](target)`, code spans left out; a
// code span may run on to the next line of its paragraph.
std::vector<std::pair<int, std::string>> LinksOf(const std::string& text) {
  std::vector<std::pair<int, std::string>> links;
  bool code = false;
  for (const auto& numbered : ProseLines(text)) {
    std::string prose;
    if (numbered.second.empty()) code = false;
    for (char c : numbered.second) {
      if (c == '`') {
        code = !code;
      } else if (!code) {
        prose += c;
      }
    }
    for (std::string::size_type at = prose.find("]("); at != std::string::npos;
         at = prose.find("](", at + 2)) {
      std::string::size_type end = prose.find(')', at + 2);
      if (end == std::string::npos) break;
      links.emplace_back(numbered.first, prose.substr(at + 2, end - at - 2));
    }
  }
  return links;
}

TEST(DocumentLinks, AnchorsAreThoseOfTheRenderedHeadings) {
  EXPECT_EQ(AnchorOf("With `--modern`"), "with---modern");
  EXPECT_EQ(AnchorOf("The program's own reasons"), "the-programs-own-reasons");
  EXPECT_EQ(AnchorOf("Locks: runs at once"), "locks-runs-at-once");
  EXPECT_EQ(AnchorOf("A_b 2"), "a_b-2");
  EXPECT_EQ(AnchorsOf("# A\n## A\n```\n# B\n```\n#C\n### A\n"),
            (std::set<std::string>{"a", "a-1", "a-2"}));
  EXPECT_EQ(LinksOf("[a](x.md#y) `[b](no)` [c](#z)\n```\n[d](no)\n```\n"
                    "`a\n[e](no)` [f](#g)\n`unclosed\n\n[h](#i)\n"),
            (std::vector<std::pair<int, std::string>>{
                {1, "x.md#y"}, {1, "#z"}, {6, "#g"}, {9, "#i"}}));
}

// Every relative link of the documents leads to a file that exists and,
// with an anchor, to one of that file's headings.
TEST(DocumentLinks, EveryLinkLeadsToAFileAndItsHeading) {
  REQUIRE_SOURCE_DIR();
  std::vector<std::string> documents = {"README.md", "bench/README.md",
                                        "fuzz/README.md"};
  for (const std::string& name : ScratchDir::ListOf(SourceDir() + "/docs")) {
    if (name.size() > 3 && name.compare(name.size() - 3, 3, ".md") == 0)
      documents.push_back("docs/" + name);
  }
  ASSERT_GT(documents.size(), 4u) << "no documents in docs/";
  for (const std::string& document : documents) {
    std::string folder = document.substr(0, document.rfind('/') + 1);
    for (const auto& link : LinksOf(ReadFile(SourceDir() + "/" + document))) {
      const std::string& target = link.second;
      if (target.find("://") != std::string::npos) continue;
      SCOPED_TRACE(document + ":" + std::to_string(link.first) + ": " + target);
      std::string::size_type hash = target.find('#');
      std::string file = target.substr(0, hash);
      std::string path =
          SourceDir() + "/" + (file.empty() ? document : folder + file);
      struct stat status;
      if (stat(path.c_str(), &status) != 0) {
        ADD_FAILURE() << "no such file";
        continue;
      }
      if (hash == std::string::npos) continue;
      EXPECT_EQ(AnchorsOf(ReadFile(path)).count(target.substr(hash + 1)), 1u)
          << "no such heading";
    }
  }
}

}  // namespace
