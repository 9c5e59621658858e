// Reads and writes that fail in the middle of a conversion: the file counts
// as ending there, the run goes on, and the run ends with its message and
// status -1. The failures are injected with custom stdio streams.
#include <gtest/gtest.h>
#include <sys/types.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <string>

#include "run/run.h"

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
  reader->position = std::min<std::size_t>(*offset, reader->data.size());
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

Outcome Convert(FailingReader& source, FailingReader& library,
                bool refuseWrites = false) {
  char* written = nullptr;
  std::size_t size = 0;
  std::FILE* destination =
      refuseWrites ? OpenRefusingWriter() : open_memstream(&written, &size);
  testing::internal::CaptureStdout();
  int status =
      ConvertOpenFiles(OpenFailingReader(source), OpenFailingReader(library),
                       destination, "a.aex", "c.src", "b.sch");
  Outcome outcome{status, testing::internal::GetCapturedStdout(), ""};
  if (written != nullptr) outcome.destination.assign(written, size);
  std::free(written);
  return outcome;
}

const std::string kHeader =
    "EESchema Schematic File Version 1\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";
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
  EXPECT_EQ(outcome.output,
            "NP\ncomp R non trouve\nJ c.src impossible a lire\n");
}

TEST(StreamFailure, EveryFailedFileIsReportedOnceInOrder) {
  FailingReader source{kDrawing, 39}, library{kLibrary, 0};
  Outcome outcome = Convert(source, library, true);
  EXPECT_EQ(outcome.status, -1);
  EXPECT_EQ(outcome.output,
            "NP\ncomp R non trouve\n a.aex impossible a lire\n"
            " c.src impossible a lire\n b.sch impossible a ecrire\n");
}

}  // namespace
