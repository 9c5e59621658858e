// What one run's converters share. Every converter reads its record from
// the run's line buffer and writes its destination lines at once; block
// converters read the rest of their block from the source into the same
// buffer. Header only: a bundle of the run's parts and an interface, with
// no code of their own.
#pragma once

#include <string>
#include <string_view>

#include "library/lookup.h"
#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/spelling.h"
#include "text/destination.h"
#include "text/line_reader.h"

namespace plancopy {

// Told of each sheet record as the conversion meets it: the run finds a
// design's drawings there, and the symbols a sheet's library brings come
// there among the drawing's own, in the order the drawing meets them.
class SheetsMet {
 public:
  // A sheet record naming the sheet file `sheetFile`, as it writes it.
  virtual void Met(const std::string& sheetFile) = 0;

 protected:
  ~SheetsMet() = default;
};

// What one run's converters read from and write to. The run creates it and
// owns everything it refers to.
struct Conversion {
  LineReader& source;
  Destination& destination;
  SizeLookup& lookup;
  Messages& messages;
  const Spelling& spelling;
  // The library's nickname a component's line names its symbol with, as
  // "NICK:NAME"; empty for none.
  std::string_view nickname;
  // What the drawing places, for the symbol library beside it; none when
  // no such library is written.
  SymbolCache* symbols;
  SheetsMet* sheetsMet;  // none when nothing needs to know
  char line[kLineSize];  // the line being converted
};

}  // namespace plancopy
