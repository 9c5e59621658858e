// What moving the lines alone costs, for the benchmark: called as plancopy
// is, it reads every line of the drawing with the converter's line reader
// and writes it back unchanged through its destination, into a temporary
// file that is synced and renamed as a run's is, and reads the library to
// its end. No record is read, no number is scanned or written.
//
//   plancopy_line_copy SOURCE DESTINATION LIBRARY
//
// The names are given without their extensions .aex, .sch and .src.
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <string>

#include "messages/messages.h"
#include "run/output_set.h"
#include "text/destination.h"
#include "text/line_reader.h"

namespace {

int Fail(const std::string& what) {
  std::fprintf(stderr, "plancopy_line_copy: %s\n", what.c_str());
  return 1;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 4) {
    return Fail("usage: plancopy_line_copy SOURCE DESTINATION LIBRARY");
  }
  const std::string sourceName = std::string(argv[1]) + ".aex";
  const std::string libraryName = std::string(argv[3]) + ".src";
  std::FILE* source = std::fopen(sourceName.c_str(), "rb");
  std::FILE* library = std::fopen(libraryName.c_str(), "rb");
  if (source == nullptr || library == nullptr) return Fail("cannot read");
  plancopy::InputFiles inputs{};
  fstat(fileno(source), &inputs.source);
  fstat(fileno(library), &inputs.library);

  plancopy::Messages messages(stderr);
  plancopy::OutputSet outputs(messages, inputs);
  plancopy::OutputFile* file =
      outputs.Open(std::string(argv[2]) + ".sch", 0, false);
  if (file == nullptr) return Fail("cannot write");
  int error = 0;
  {
    plancopy::LineReader sourceLines(source), libraryLines(library);
    plancopy::Destination destination(*file);
    char line[plancopy::kLineSize];
    while (plancopy::GetLine(sourceLines, line, plancopy::kLineSize)) {
      destination.Put(line);
    }
    std::size_t length = 0;
    while (libraryLines.NextSignificantPiece(plancopy::kLineSize - 1,
                                             &length) != nullptr) {
    }
    error = destination.Flush();
  }
  std::fclose(source);
  std::fclose(library);
  if (error != 0 || !outputs.Commit({{}})) {
    return Fail("the destination was not written");
  }
  return 0;
}
