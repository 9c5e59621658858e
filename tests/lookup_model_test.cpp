// The one-pass size lookup against the plain rescan, over many generated
// libraries and name sequences: same sizes, same result and the same
// warnings, name by name, in every order of calls.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "library/lookup.h"
#include "messages/messages.h"
#include "model/rescan_lookup.h"
#include "random.h"
#include "text/line_reader.h"

namespace plancopy {
namespace {

const std::string kLongName(255, 'L');

// LS04 and LS04A, or R and R1, catch a match on a prefix alone; others bring a blank, a quote, a
// tab, a high byte or no text.
const char* const kNames[] = {
    "LS04", "LS04A", "CAP NP", "R", "R1",    "LM358",     "X",
    "REFX", "7400",  "a'b",    "",  "N\xe9", "TAB\tNAME",
};

std::string SomeName(Random& random) {
  if (random.OneIn(30)) return kLongName;
  return random.Pick(kNames);
}

// Upper, lower or mixed case, to exercise the folding of A to Z only.
std::string Recase(Random& random, std::string name) {
  for (char& c : name) {
    // The draw comes before the letter test, so each character costs one draw. Only capitals
    // change: 'L' (76) becomes 'l' (108), byte 0xE9 stays.
    if (random.OneIn(3) && c >= 'A' && c <= 'Z') c += 'a' - 'A';
  }
  return name;
}

std::string LineEnd(Random& random) { return random.OneIn(4) ? "\r\n" : "\n"; }

std::string NameLine(Random& random) {
  const char* const kLeading[] = {"", "", "", "", " ", "  "};
  const char* const kTrailing[] = {"", "", "", "  ", "\t", "\xe9", " \x01"};
  // The parentheses make a std::string first; without them + would meet two char pointers, which
  // it cannot add.
  return random.Pick(kLeading) +
         ("'" + Recase(random, SomeName(random)) + "'") +
         random.Pick(kTrailing) + LineEnd(random);
}

// REFERENCE at the line start is passed over; with two blanks before it, the same line after a
// name is read as the size 0 by 0.
std::string OtherLine(Random& random) {
  const char* const kLines[] = {
      "REFERENCE 'U'",
      "  REFERENCE 'U'",
      "refer",
      " SheetPath",
      "  SheetPath",
      "\tSheetPath",
      " sHEETpath x",
      "# comment",
      "",
      "{X Size =} 4 {Y Size =} 2",
      "{X Size =} 4 {Y Size =} 2   ",
      "3 1",
      "   ",
      "4.5 3",
      "4, 3",
      "{a}{b} 5 6",
      "{unclosed 4 5",
      "7 {c",
      "-3 99999999999",
      "P 1 IN 'A'",
      "L 0 0 4 0",
      "\xe9 2 2",
  };
  return std::string(random.Pick(kLines)) + LineEnd(random);
}

// A line over 1023 characters arrives in pieces; the second piece may
// itself look like a name line or a passed-over line.
std::string LongLine(Random& random) {
  const char* const kTails[] = {"'LS04'", "REFERENCE", " SheetPath", "9 9"};
  // After a name line, 1023 quotes are passed over and a tail of 9 9 gives the size, while 1023
  // times x is itself taken as the size line, 0 by 0.
  return std::string(1023, random.OneIn(2) ? 'x' : '\'') + random.Pick(kTails) +
         LineEnd(random);
}

std::string GenerateLibrary(Random& random) {
  std::string library;
  int lines = random.Below(60);
  for (int i = 0; i < lines; ++i) {
    int kind = random.Below(20);
    // Seven values of kind give a name line and one a long line, so names often repeat or follow
    // each other with no size line between.
    if (kind < 7) {
      library += NameLine(random);
    } else if (kind == 7) {
      library += LongLine(random);
    } else {
      library += OtherLine(random);
    }
  }
  // Only one character goes, so a last CR LF leaves its CR; pop_back on an empty string would be
  // undefined.
  if (random.OneIn(3) && !library.empty()) library.pop_back();
  return library;
}

std::vector<std::string> GenerateNames(Random& random) {
  std::vector<std::string> names;
  int count = 1 + random.Below(25);
  for (int i = 0; i < count; ++i) {
    names.push_back(random.OneIn(8) ? "MISSING"
                                    : Recase(random, SomeName(random)));
  }
  return names;
}

struct Answer {
  bool found;
  int width, height;
  // Sizes count even when found is false, so both lookups must also agree on what they report for
  // a miss.
  bool operator==(const Answer& other) const {
    return found == other.found && width == other.width &&
           height == other.height;
  }
};

std::FILE* OpenText(const std::string& text) {
  // tmpfile opens in binary mode, so CR and high bytes arrive unchanged, and the file vanishes
  // when closed.
  std::FILE* stream = std::tmpfile();
  std::fwrite(text.data(), 1, text.size(), stream);
  std::rewind(stream);
  return stream;
}

// Runs `names` through one lookup over `library`; returns the answers and,
// in *printed, the warnings.
std::vector<Answer> AskAll(const std::vector<std::string>& names,
                           SizeLookupMaker makeLookup,
                           const std::string& library, std::string* printed) {
  std::vector<Answer> answers;
  std::FILE* stream = OpenText(library);
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* warnings = open_memstream(&text, &size);
  {
    // The scope ends lookup before the reader it was made from, and messages before the stream it
    // was given, while both streams are still open.
    LineReader reader(stream);
    std::unique_ptr<SizeLookup> lookup = makeLookup(reader);
    Messages messages(warnings);
    for (const std::string& name : names) {
      Answer answer;
      SizeAnswer found =
          ReturnDimCmp(*lookup, &answer.width, &answer.height, name.c_str());
      if (found == SizeAnswer::Missing) messages.MissingComponent(name.c_str());
      answer.found = found == SizeAnswer::Found;
      answers.push_back(answer);
    }
  }
  // Closing the memory stream brings text and size up to date, so it must precede the assign; the
  // buffer is then ours to free.
  std::fclose(warnings);
  std::fclose(stream);
  printed->assign(text, size);
  std::free(text);
  return answers;
}

TEST(LookupModel, OnePassAgreesWithTheRescanOnGeneratedLibraries) {
  // The fixed seed repeats the same rounds on every run, so a failure can be reproduced.
  Random random(20261222);
  for (int round = 0; round < 3000; ++round) {
    std::string library = GenerateLibrary(random);
    std::vector<std::string> names = GenerateNames(random);
    std::string expectedOutput, actualOutput;
    std::vector<Answer> expected =
        AskAll(names, MakeRescanLookup, library, &expectedOutput);
    std::vector<Answer> actual =
        AskAll(names, MakeIndexedLookup, library, &actualOutput);

    ASSERT_EQ(actualOutput, expectedOutput) << "library:\n" << library;
    for (std::size_t i = 0; i < names.size(); ++i) {
      ASSERT_TRUE(actual[i] == expected[i])
          << "name '" << names[i] << "' (call " << i << ") in library:\n"
          << library << "\nexpected " << expected[i].found << " "
          << expected[i].width << " " << expected[i].height << ", got "
          << actual[i].found << " " << actual[i].width << " "
          << actual[i].height;
    }
  }
}

}  // namespace
}  // namespace plancopy
