// A design: a drawing and every drawing its sheets name, at any depth,
// found before any of them is converted.
#pragma once

#include <sys/stat.h>

#include <functional>
#include <string>
#include <vector>

#include "messages/messages.h"
#include "run/run.h"

namespace plancopy {

// One drawing of a design and the destination it is converted into.
struct PlannedDrawing {
  std::string source;
  std::string destination;
  struct stat status;  // the drawing's, which tells it apart
  // The destinations of the drawings its sheets name that this run
  // converts, each drawing once for each sheet naming it.
  std::vector<std::string> sheetDestinations;
};

// The texts of the sheet records of the drawing `source`, in their order;
// false, after telling why on the messages, when it could not be read.
using SheetReader = std::function<bool(const std::string& source,
                                       std::vector<std::string>* sheets)>;

// What the search found besides the drawings.
struct DesignCounts {
  int missingDrawings = 0;  // sheets whose drawing does not exist
};

// Finds the drawings of the design of `top` (a drawing's name with its
// extension, converted into `destination`), each listed after every drawing
// below it, so that each sheet's symbols are known before the sheets that
// name it; each drawing once, however many sheets name it. A sheet that
// lies outside the design's folders, that names a drawing being searched
// above it or the destination naming it, or whose drawing does not exist,
// is told on the messages as a warning and searched no further. Returns
// false when a drawing could not be read: the run converts nothing then.
bool FindDesign(const std::string& top, const std::string& destination,
                const SheetReader& readSheets, Messages& messages,
                std::vector<PlannedDrawing>* drawings, DesignCounts* counts);

// The name of a sheet's drawing: `sheetFile` (a destination's name, as a
// sheet names it, relative to `sourceFolder`) without its ".sch", with
// ".aex", or ".AEX" when only that one exists.
std::string DrawingOfSheet(const std::string& sourceFolder,
                           const std::string& sheetFile);

// `path` without "." parts and doubled slashes, so that two spellings of
// one file in a design read alike.
std::string NormalPath(const std::string& path);

// Converts the drawing and every drawing its sheets name, each before the
// sheets that name it, into new files that take their places together at
// the end, or not at all; messages as a run of one drawing gives them.
// Returns the status.
int ConvertDesign(const FileNames& names, Messages& messages,
                  const RunSettings& settings);

// Whether a sheet's file stays below the folder it is named from: neither
// absolute nor climbing out through "..".
bool LiesBelow(const std::string& sheetFile);

}  // namespace plancopy
