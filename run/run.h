// The conversion run: command line, files, header, dispatch and closing.
#pragma once

#include <cstdio>
#include <string>

#include "library/lookup.h"
#include "messages/messages.h"
#include "run/spellings.h"

namespace plancopy {

// The four lines every destination begins with.
inline constexpr char kDestinationHeader[] =
    "EESchema Schematic File Version 1\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";
// The same lines in the later spelling today's editor opens with no
// question: as long, so that the page line comes at the same place.
inline constexpr char kModernHeader[] =
    "EESchema Schematic File Version 4\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";
static_assert(sizeof kModernHeader == sizeof kDestinationHeader, "");

// How a run converts.
struct RunSettings {
  // The keyword texts today's editor reads, instead of the version-1 ones.
  bool modern = false;
  // The drawings the sheets name too, at any depth.
  bool recursive = false;
  // How components are looked up: the benchmark swaps in the plain rescan.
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

// Converts three open streams as a run converts its files, but for the
// symbol library, which it does not write: writes the header, converts
// every record up to the first read that fails, closes the three streams
// and reports on `messages` what could not be read or written (the reasons
// on standard error). Returns 0, or -1 when a read or a write failed,
// messages included.
int ConvertOpenFiles(const OpenFiles& files, std::FILE* messages,
                     const RunSettings& settings = RunSettings());

// The names of a run's three files, extensions included.
struct FileNames {
  FoundName source;
  std::string destination;
  FoundName library;
};

// Opens the three files and converts; with `settings.recursive`, every
// drawing the sheets name too. Messages on standard output, their reasons
// on standard error. The destinations are replaced only by a finished run
// (see OutputSet), and never when one is an input.
// Returns 0, or -1 when a file could not be opened, read or written, or
// standard output could not be written.
int ConvertFiles(const FileNames& names, const RunSettings& settings,
                 Messages& messages);

// The whole program, messages on standard output: returns the exit status
// (0, 1 or -1).
int PlancopyMain(int argc, char** argv,
                 const RunSettings& settings = RunSettings());

}  // namespace plancopy
