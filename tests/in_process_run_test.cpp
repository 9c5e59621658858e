// Whole conversions in this process, on custom stdio streams: reads and
// writes that fail in the middle (a failed read ends the conversion there,
// a failed write does not; the run ends with its message and status -1),
// and what one run owns:
// nothing learned of a library outlives its run, and a library is read at
// most once.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/types.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

#include "library/lookup.h"
#include "model/rescan_lookup.h"
#include "run/run.h"

namespace plancopy {
namespace {

// A readable stream over `data` whose reads fail once `failAfter` bytes in
// all have been handed out, rewinds included.
struct FailingReader {
  std::string data;
  std::size_t failAfter;
  std::size_t position = 0;
  std::size_t handed = 0;
};

ssize_t ReadFailing(void* cookie, char* buffer, std::size_t size) {
  auto* reader = static_cast<FailingReader*>(cookie);
  if (reader->handed >= reader->failAfter) {
    errno = EIO;
    return -1;
  }
  std::size_t count = std::min({size, reader->failAfter - reader->handed,
                                reader->data.size() - reader->position});
  reader->data.copy(buffer, count, reader->position);
  reader->position += count;
  reader->handed += count;
  return static_cast<ssize_t>(count);
}

int SeekFailing(void* cookie, off64_t* offset, int whence) {
  auto* reader = static_cast<FailingReader*>(cookie);
  if (whence != SEEK_SET || *offset < 0) return -1;
  reader->position =
      std::min(static_cast<std::size_t>(*offset), reader->data.size());
  return 0;
}

std::FILE* OpenFailingReader(FailingReader& reader) {
  cookie_io_functions_t functions = {ReadFailing, nullptr, SeekFailing,
                                     nullptr};
  return fopencookie(&reader, "r", functions);
}

ssize_t RefuseWrite(void*, const char*, std::size_t) {
  errno = ENOSPC;
  return -1;
}

std::FILE* OpenRefusingWriter() {
  cookie_io_functions_t functions = {nullptr, RefuseWrite, nullptr, nullptr};
  return fopencookie(nullptr, "w", functions);
}

struct Outcome {
  int status;
  std::string output;
  std::string destination;
};

// Converts into `destination`, which the run closes; the outcome's
// destination is left for the caller.
Outcome ConvertInto(std::FILE* destination, FailingReader& source,
                    FailingReader& library,
                    const RunSettings& settings = RunSettings()) {
  char* printed = nullptr;
  std::size_t printedSize = 0;
  std::FILE* messages = open_memstream(&printed, &printedSize);
  OpenFiles files{OpenFailingReader(source),
                  OpenFailingReader(library),
                  destination,
                  "a.aex",
                  "c.src",
                  "b.sch"};
  int status = ConvertOpenFiles(files, messages, settings);
  std::fclose(messages);
  Outcome outcome{status, std::string(printed, printedSize), ""};
  std::free(printed);
  return outcome;
}

Outcome Convert(FailingReader& source, FailingReader& library,
                bool refuseWrites = false,
                const RunSettings& settings = RunSettings()) {
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* destination =
      refuseWrites ? OpenRefusingWriter() : open_memstream(&written, &size);
  Outcome outcome = ConvertInto(destination, source, library, settings);
  if (written != nullptr) outcome.destination.assign(written, size);
  std::free(written);
  return outcome;
}

const std::string kHeader = kDestinationHeader;
const std::string kDrawing =
    "NOCONN(0.1, 0.2)\nPART(0, 0, '1', 'R'\n)\nJUNCTION(0.1, 0.2)\n";
const std::string kLibrary = "'C'\n1 1\n'R'\n2 4\n";

TEST(StreamFailure, NothingFailsWithoutInjection) {
  FailingReader source{kDrawing, 1 << 20}, library{kLibrary, 1 << 20};
  Outcome outcome = Convert(source, library);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "NPJ");
}

// The library is read only as far as the parts need: a library that
// would fail at its first read goes unnoticed by a drawing without parts.
TEST(StreamFailure, ALibraryNoPartNeedsIsNotRead) {
  FailingReader source{"WIRE(1, 2, 3, 4)\n", 1 << 20}, library{kLibrary, 0};
  Outcome outcome = Convert(source, library);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.output, "W");
}

TEST(StreamFailure, ASourceThatFailsEndsThereAndIsReported) {
  FailingReader source{kDrawing, 17}, library{kLibrary, 1 << 20};
  Outcome outcome = Convert(source, library);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.output, "N a.aex impossible a lire\n");
  EXPECT_EQ(outcome.destination, kHeader + "NoConn ~ 100 200\n");
}

TEST(StreamFailure, ALibraryThatFailsLosesItsComponentsAndIsReported) {
  FailingReader source{kDrawing, 1 << 20}, library{kLibrary, 5};
  Outcome outcome = Convert(source, library);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.output, "NP c.src impossible a lire\n");
}

TEST(StreamFailure, EveryFailedFileIsReportedOnceInOrder) {
  FailingReader source{kDrawing, 39}, library{kLibrary, 0};
  Outcome outcome = Convert(source, library, true);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.output,
            "NP c.src impossible a lire\n b.sch impossible a ecrire\n");
}

ssize_t TakeWrite(void*, const char*, std::size_t size) {
  return static_cast<ssize_t>(size);
}

int RefuseClose(void*) {
  errno = EIO;
  return -1;
}

// A destination whose every write goes through and whose close fails, as a
// file on a full remote disk may: the run is no success.
TEST(StreamFailure, ADestinationWhoseCloseFailsFailsTheRun) {
  cookie_io_functions_t functions = {nullptr, TakeWrite, nullptr, RefuseClose};
  std::FILE* destination = fopencookie(nullptr, "w", functions);
  ASSERT_NE(destination, nullptr);
  FailingReader source{kDrawing, 1 << 20}, library{kLibrary, 1 << 20};
  Outcome outcome = ConvertInto(destination, source, library);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.output, "NPJ b.sch impossible a ecrire\n");
}

constexpr std::size_t kNeverFails = std::size_t(1) << 30;

// A failed read of either input ends the conversion at once: no further
// record and no further lookup, so no part is reported missing for it. A
// part whose block met the failure is written unshifted, without reading
// the library at all. Both ways of looking up stop so.
TEST(StreamFailure, AFailedReadEndsTheConversionWithNoFurtherLookup) {
  const std::string drawing =
      "PART(0, 0, '1', 'R'\n)\nPART(0, 0, '2', 'C'\n)\nNOCONN(0.1, 0.2)\n";
  const std::string unshiftedR =
      "$Comp\nL R #R\nU 1 1 00000001\nP 0 0\nF 0 \"#R\" H 0 100 60 0000\n"
      "F 1 \"R\" H 0 -100 60 0000\n    1 0 0\n    1 0 0 -1\n$EndComp\n";
  struct Case {
    const char* name;
    std::size_t sourceFailsAfter, libraryFailsAfter;
    std::string output;
    bool libraryRead;
  };
  const Case cases[] = {
      {"the library fails at its first read", kNeverFails, 0,
       "P c.src impossible a lire\n", true},
      {"the library fails within the entry looked for", kNeverFails, 10,
       "P c.src impossible a lire\n", true},
      {"the drawing fails within the part's block", 20, kNeverFails,
       "P a.aex impossible a lire\n", false},
  };
  const std::pair<const char*, SizeLookupMaker> lookups[] = {
      {"one-pass lookup", MakeIndexedLookup},
      {"rescan lookup", MakeRescanLookup},
  };
  for (const auto& lookup : lookups) {
    for (const Case& test : cases) {
      SCOPED_TRACE(std::string(lookup.first) + ", " + test.name);
      FailingReader source{drawing, test.sourceFailsAfter};
      FailingReader library{kLibrary, test.libraryFailsAfter};
      RunSettings settings;
      settings.makeLookup = lookup.second;
      Outcome outcome = Convert(source, library, false, settings);
      EXPECT_EQ(outcome.status, -1);
      EXPECT_EQ(outcome.output, test.output);
      EXPECT_EQ(outcome.destination, kHeader + unshiftedR);
      if (!test.libraryRead) {
        EXPECT_EQ(library.handed, 0u);
      }
    }
  }
}

TEST(RunState, EachRunAnswersFromItsOwnLibrary) {
  const std::string drawing = "PART(0, 0, '1', 'R'\n)\n";
  FailingReader firstSource{drawing, kNeverFails};
  FailingReader firstLibrary{"'R'\n2 4\n", kNeverFails};
  Outcome first = Convert(firstSource, firstLibrary);
  FailingReader secondSource{drawing, kNeverFails};
  FailingReader secondLibrary{"'r'\n6 8\n", kNeverFails};
  Outcome second = Convert(secondSource, secondLibrary);
  EXPECT_NE(first.destination.find("P 100 200\n"), std::string::npos);
  EXPECT_NE(second.destination.find("P 300 400\n"), std::string::npos)
      << second.destination;
}

// Parts placed in the reverse of the library's order, again and again, and
// names it lacks, which make the lookup read on to the library's end.
TEST(RunState, TheLibraryIsReadAtMostOnce) {
  std::string library, drawing;
  for (int i = 0; i < 300; ++i) {
    library += "'C" + std::to_string(i) + "'\nREFERENCE 'U'\n1 1\n";
  }
  for (int round = 0; round < 3; ++round) {
    for (int i = 299; i >= 0; i -= 7) {
      drawing += "PART(0, 0, '1', 'C" + std::to_string(i) + "'\n)\n";
    }
    drawing += "PART(0, 0, '1', 'MISSING'\n)\n";
  }
  FailingReader source{drawing, kNeverFails};
  FailingReader libraryStream{library, kNeverFails};
  Outcome outcome = Convert(source, libraryStream);
  EXPECT_EQ(outcome.status, 0);
  EXPECT_LE(libraryStream.handed, library.size());
}

// A drawing that needs an A3 page, and the page lines of the first page
// and of A3.
const std::string kA3Drawing = "NOCONN(12.0, 1.0)\n";
const std::string kA4Line = "$Descr A4        11693       8268\n";
const std::string kA3Line = "$Descr A3        16535      11693\n";
const std::string kModern = kModernHeader;
const std::string kModernLast = "NoConn ~ 12000 1000\n$EndSCHEMATC\n";

RunSettings Modern() {
  RunSettings settings;
  settings.modern = true;
  return settings;
}

// A stream without a descriptor cannot be written in place: it keeps the
// first page line.
TEST(Page, AStreamWithoutADescriptorKeepsTheFirstPageLine) {
  FailingReader source{kA3Drawing, kNeverFails}, library{"", kNeverFails};
  Outcome outcome = Convert(source, library, false, Modern());
  EXPECT_EQ(outcome.status, 0);
  EXPECT_EQ(outcome.destination.substr(0, kModern.size() + kA4Line.size()),
            kModern + kA4Line);
}

// What the file open as `descriptor` holds, from its start.
std::string Contents(int descriptor) {
  std::string contents;
  char buffer[4096];
  for (ssize_t count; (count = pread(descriptor, buffer, sizeof buffer,
                                     static_cast<off_t>(contents.size()))) > 0;)
    contents.append(buffer, static_cast<std::size_t>(count));
  return contents;
}

// Converts kA3Drawing for today's editor into a file that holds "kept\n"
// already, through a descriptor of its own opened with `flags`; returns
// what the file then holds.
std::string ConvertIntoFile(int flags) {
  std::FILE* file = std::tmpfile();
  if (file == nullptr) return "no temporary file";
  int descriptor = fileno(file);
  std::string kept = "kept\n";
  if (write(descriptor, kept.data(), kept.size()) != 5) return "no write";
  std::string path = "/proc/self/fd/" + std::to_string(descriptor);
  std::FILE* destination = fdopen(open(path.c_str(), flags), "w");
  if (destination == nullptr) return "no destination";
  // Where the first write of the new descriptor goes.
  if (std::fseek(destination, 0, SEEK_END) != 0) return "no seek";
  FailingReader source{kA3Drawing, kNeverFails}, library{"", kNeverFails};
  int status = ConvertInto(destination, source, library, Modern()).status;
  std::string contents = Contents(descriptor);
  std::fclose(file);
  return status == 0 ? contents : "failed";
}

// The page line is found past what the file held before the conversion.
TEST(Page, AFileGetsThePageItsDrawingNeeds) {
  std::string contents = ConvertIntoFile(O_WRONLY);
  EXPECT_EQ(contents.substr(0, 5 + kModern.size() + kA3Line.size()),
            "kept\n" + kModern + kA3Line);
  EXPECT_EQ(contents.substr(contents.size() - kModernLast.size()), kModernLast);
}

// A file that only appends would put the page line at its end.
TEST(Page, AFileThatAppendsKeepsTheFirstPageLine) {
  std::string contents = ConvertIntoFile(O_WRONLY | O_APPEND);
  EXPECT_EQ(contents.substr(0, 5 + kModern.size() + kA4Line.size()),
            "kept\n" + kModern + kA4Line);
  EXPECT_EQ(contents.substr(contents.size() - kModernLast.size()), kModernLast);
}

}  // namespace
}  // namespace plancopy
