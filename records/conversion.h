// What one run's converters share. Every converter reads its record from
// the run's line buffer and writes its destination lines at once; block
// converters read the rest of their block from the source into the same
// buffer. Header only: a bundle of the run's parts and an interface, with
// no code of their own.
#pragma once

#include <string>

#include "library/lookup.h"
#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/spelling.h"
#include "text/destination.h"
#include "text/line_reader.h"

namespace plancopy {

// The caches beside the sheet files a drawing names, read for the symbol
// library beside the drawing: the run reads the files and hands their
// symbols to the library, at the sheet record, so that symbols keep the
// order the drawing meets them in.
class SheetCaches {
 public:
  // Merges the cache of the sheet file `sheetFile`, as the sheet record
  // writes it.
  virtual void Merge(const std::string& sheetFile) = 0;

 protected:
  ~SheetCaches() = default;
};

// What one run's converters read from and write to. The run creates it and
// owns everything it refers to.
struct Conversion {
  LineReader& source;
  Destination& destination;
  SizeLookup& lookup;
  Messages& messages;
  const Spelling& spelling;
  // What the drawing places, for the symbol library beside it; none when
  // no such library is written.
  SymbolCache* symbols;
  SheetCaches* sheetCaches;  // given with `symbols`
  char line[kLineSize];      // the line being converted
};

}  // namespace plancopy
