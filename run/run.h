// The conversion run: command line, files, header, dispatch and closing.
#pragma once

#include <cstdio>

#include "library/lookup.h"

namespace plancopy {

// How a run looks components up: the benchmark swaps in the plain rescan.
struct RunSettings {
  SizeLookupMaker makeLookup = MakeIndexedLookup;
};

// The three open streams of a conversion, which it closes, and the names
// it reports them by.
struct OpenFiles {
  std::FILE* source;
  std::FILE* library;
  std::FILE* destination;
  const char* sourceName;
  const char* libraryName;
  const char* destinationName;
};

// Converts three open streams: writes the header, converts every record,
// closes the three streams and reports on `messages` what could not be read
// or written. Returns 0, or -1 when a read or a write failed.
int ConvertOpenFiles(const OpenFiles& files, std::FILE* messages,
                     const RunSettings& settings = RunSettings());

// The whole program, messages on standard output: returns the exit status
// (0, 1 or -1).
int PlancopyMain(int argc, char** argv,
                 const RunSettings& settings = RunSettings());

}  // namespace plancopy
