// The caches of the sub-sheets a drawing names, read from their files for
// the symbol library beside the drawing.
#pragma once

#include <map>
#include <set>
#include <string>
#include <utility>

#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/conversion.h"

namespace plancopy {

// Reads each cache beside a sheet file named relative to the destination's
// folder, or by its full path, line by line into `symbols`: each file once
// however many sheets name it, the destination's own cache never. A cache
// that does not exist is a sheet not converted yet: told as a warning that
// suggests converting the whole design, but in such a run.
// One that exists but cannot be used (no regular file, a link that leads
// nowhere, a failed read, a line of more than 64 KiB) is told on
// `messages` as a warning and brings nothing, not even what was read before
// the failure.
class SheetCacheFiles final : public SheetCaches {
 public:
  SheetCacheFiles(SymbolCache& symbols, Messages& messages);
  SheetCacheFiles(const SheetCacheFiles&) = delete;
  SheetCacheFiles& operator=(const SheetCacheFiles&) = delete;

  void Merge(const std::string& sheetFile) override;

  // The libraries converted in this run, by their file names: a sheet's
  // library found there is taken from there, each once, not from its file.
  void TakeFromMemory(const std::map<std::string, std::string>* libraries) {
    libraries_ = libraries;
  }

 private:
  // Merges the library `name` when this run converted it; false when not.
  bool MergeFromMemory(const std::string& name);
  // Reads the cache opened as `file`; returns nullptr, or why it brought
  // nothing.
  const char* Read(int file);

  SymbolCache& symbols_;
  Messages& messages_;
  std::string folder_;  // the destination's, with its final slash
  const std::map<std::string, std::string>* libraries_ = nullptr;
  std::set<std::string> takenFromMemory_;
  std::set<std::string> toldMissing_;
  // The files met so far, by device and file number.
  std::set<std::pair<unsigned long, unsigned long>> met_;
};

}  // namespace plancopy
