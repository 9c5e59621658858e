// Runs the whole conversion on arbitrary bytes. The input is the source
// drawing, then optionally the marker line below and the library.
// Checks that the destination always starts with its header and that its
// component and sheet records are balanced.
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "run/run.h"

namespace {

const char kLibraryMarker[] = "\n%%LIBRARY%%\n";
const char kHeader[] =
    "EESchema Schematic File Version 1\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";

void Fail(const char* why) {
  std::fprintf(stderr, "convert_fuzzer: %s\n", why);
  std::abort();
}

std::FILE* OpenBytes(const char* bytes, std::size_t size) {
  static char empty[1];
  std::FILE* stream =
      fmemopen(size == 0 ? empty : const_cast<char*>(bytes), size, "r");
  if (stream == nullptr) Fail("fmemopen failed");
  return stream;
}

bool StartsWith(const std::string& line, const char* prefix) {
  return line.compare(0, std::strlen(prefix), prefix) == 0;
}

// Walks the destination line by line, skipping the text line that follows
// each text or label record (and the empty line after it when the text ran
// to its line end), since a text may itself read "$Comp".
void CheckRecords(const std::string& destination) {
  if (destination.compare(0, sizeof kHeader - 1, kHeader) != 0)
    Fail("destination lacks its header");
  bool inComponent = false, inSheet = false;
  std::size_t start = sizeof kHeader - 1;
  int textLinesToSkip = 0;
  while (start < destination.size()) {
    std::size_t end = destination.find('\n', start);
    if (end == std::string::npos) Fail("destination's last line is unended");
    std::string line = destination.substr(start, end - start);
    start = end + 1;
    if (textLinesToSkip == 2) {
      textLinesToSkip = 1;
      continue;
    }
    if (textLinesToSkip == 1) {
      textLinesToSkip = 0;
      if (line.empty()) continue;
    }
    if (StartsWith(line, "Text Notes") || StartsWith(line, "Text Label") ||
        StartsWith(line, "T G")) {
      textLinesToSkip = 2;
    } else if (StartsWith(line, "$EndComp")) {
      if (!inComponent) Fail("$EndComp without $Comp");
      inComponent = false;
    } else if (StartsWith(line, "$Comp")) {
      if (inComponent || inSheet) Fail("nested $Comp");
      inComponent = true;
    } else if (StartsWith(line, "$EndSheet")) {
      if (!inSheet) Fail("$EndSheet without $Sheet");
      inSheet = false;
    } else if (StartsWith(line, "$Sheet")) {
      if (inComponent || inSheet) Fail("nested $Sheet");
      inSheet = true;
    }
  }
  if (inComponent || inSheet) Fail("record left open");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data,
                                      std::size_t size) {
  std::string input(reinterpret_cast<const char*>(data), size);
  std::size_t marker = input.find(kLibraryMarker);
  std::string source = input.substr(0, marker);
  std::string library = marker == std::string::npos
                            ? std::string()
                            : input.substr(marker + sizeof kLibraryMarker - 1);

  char* written = nullptr;
  std::size_t writtenSize = 0;
  std::FILE* destination = open_memstream(&written, &writtenSize);
  // The progress letters and warnings are of no interest here.
  char* printed = nullptr;
  std::size_t printedSize = 0;
  std::FILE* messages = open_memstream(&printed, &printedSize);
  if (destination == nullptr || messages == nullptr) {
    Fail("open_memstream failed");
  }
  plancopy::OpenFiles files{OpenBytes(source.data(), source.size()),
                            OpenBytes(library.data(), library.size()),
                            destination,
                            "source.aex",
                            "library.src",
                            "destination.sch"};
  int status = plancopy::ConvertOpenFiles(files, messages);
  std::fclose(messages);
  std::free(printed);
  if (status != 0) Fail("in-memory conversion failed");
  CheckRecords(std::string(written, writtenSize));
  std::free(written);
  return 0;
}
