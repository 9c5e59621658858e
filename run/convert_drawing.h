// The conversion of one drawing, the same for every drawing of a run.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "library/lookup.h"
#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/conversion.h"
#include "run/run.h"
#include "run/spellings.h"
#include "text/destination.h"
#include "text/line_reader.h"

namespace plancopy {

// An input file of the run, closed when it goes out of scope.
struct OpenedInput {
  std::FILE* stream = nullptr;
  struct stat status;

  OpenedInput() = default;
  ~OpenedInput() {
    if (stream != nullptr) std::fclose(stream);
  }
  OpenedInput(const OpenedInput&) = delete;
  OpenedInput& operator=(const OpenedInput&) = delete;
};

// Opens an input; false after telling "non trouve" and why.
bool OpenInput(const std::string& name, Messages& messages, OpenedInput* input);
// The same for a name that was looked for: one that could not be found for
// a reason of its own (several matches, a folder that cannot be listed)
// is told with it.
bool OpenFound(const FoundName& found, Messages& messages, OpenedInput* input);

// The library of a run, read and indexed once for all its drawings. Its
// reader stops with the drawings' at the first read of any that fails, so
// that no record and no lookup follows it.
class RunLibrary {
 public:
  RunLibrary(std::FILE* stream, const RunSettings& settings);
  RunLibrary(const RunLibrary&) = delete;
  RunLibrary& operator=(const RunLibrary&) = delete;

  ReadFailure& failure() { return failure_; }
  SizeLookup& lookup() { return *lookup_; }
  int Error() const { return reader_.Error(); }

 private:
  ReadFailure failure_;
  LineReader reader_;
  std::unique_ptr<SizeLookup> lookup_;
};

// What a conversion came to: the error number of the drawing's failed read
// and of the destination's first failed write, 0 for none.
struct Outcome {
  int sourceError = 0;
  int writeError = 0;
};

// The buffers a run's conversions read and write through, one after the
// other: set up once for all its drawings.
struct ConversionBuffers {
  std::vector<char> readAhead;
  std::vector<char> writing;
};

// What one conversion reads, writes and tells.
struct DrawingConversion {
  std::FILE* source;
  RunLibrary& library;
  Sink& sink;
  Messages& messages;
  const RunSettings& settings;
  // The run's library nickname for today's editor; empty for none.
  std::string_view nickname;
  // What the drawing places, for its symbol library, when it has one.
  SymbolCache* symbols;
  SheetsMet* sheetsMet;
  ConversionBuffers& buffers;
};

// Writes the header, converts every record up to the first read that
// fails and hands every byte to the sink; for today's editor, the page
// line of the drawing's page is then written over the first one.
Outcome ConvertDrawing(const DrawingConversion& conversion);

}  // namespace plancopy
