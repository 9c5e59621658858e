// The symbol libraries of the sub-sheets a drawing names that the run does
// not convert, read from their files for the symbol library beside the
// drawing.
#pragma once

#include <set>
#include <string>
#include <utility>

#include "library/symbol_cache.h"
#include "messages/messages.h"

namespace plancopy {

// Reads each cache beside a sheet file named relative to the destination's
// folder, or by its full path, line by line into `symbols`: each file once
// however many sheets name it, the destination's own cache never. A cache
// that does not exist is a sheet not converted yet: told as a warning that
// suggests converting the whole design, but in such a run (`inDesign`).
// One that exists but cannot be used (no regular file, a link that leads
// nowhere, a failed read, a line of more than 64 KiB) is told on
// `messages` as a warning and brings nothing, not even what was read before
// the failure.
class SheetLibraryFiles {
 public:
  SheetLibraryFiles(SymbolCache& symbols, Messages& messages, bool inDesign);
  SheetLibraryFiles(const SheetLibraryFiles&) = delete;
  SheetLibraryFiles& operator=(const SheetLibraryFiles&) = delete;

  // Merges the library beside the sheet file `sheetFile`, as the sheet
  // record writes it.
  void Merge(const std::string& sheetFile);

 private:
  // Reads the cache opened as `file`, and closes it; returns nullptr, or
  // why it brought nothing.
  const char* Read(int file);

  SymbolCache& symbols_;
  Messages& messages_;
  std::string folder_;  // the destination's, with its final slash
  bool inDesign_;
  std::set<std::string> toldMissing_;
  // The files met so far, by device and file number.
  std::set<std::pair<unsigned long, unsigned long>> met_;
};

}  // namespace plancopy
