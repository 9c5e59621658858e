// The steps one drawing's conversion is made of, shared by the run of one
// drawing and the run of a design.
#pragma once

#include <sys/stat.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/conversion.h"
#include "run/destination_file.h"
#include "run/run.h"
#include "text/destination.h"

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

// What a conversion came to: the error number of each input's failed read
// and of the destination's first failed write or close, 0 for none.
struct Outcome {
  int sourceError = 0;
  int libraryError = 0;
  int writeError = 0;

  bool Read() const { return sourceError == 0 && libraryError == 0; }
  // Keeps `error` as the write's when it is the first failure of writing.
  void KeepWriteError(int error) {
    if (writeError == 0) writeError = error;
  }
  bool Succeeded() const { return Read() && writeError == 0; }
};

bool OpenInput(const std::string& name, Messages& messages, OpenedInput* input);

// Hands the converted drawing to its stream and, for today's editor,
// writes its page over the first page line, unless `rewritable` says the
// file cannot be. Returns 0, or the error number of the first failure.
int EndWriting(Destination& writer, std::FILE* stream,
               const RunSettings& settings, bool rewritable = true);

// Writes the header and converts every record, collecting what the drawing
// places in `symbols` when given. The two readers stop together at the
// first read that fails, so that no record and no lookup follows it.
// Returns the read errors; the caller adds the write's.
Outcome ConvertRecords(const OpenFiles& files, Destination& destination,
                       Messages& messages, const RunSettings& settings,
                       SymbolCache* symbols, SheetCaches* sheetCaches);

// The file messages after the progress letters: the reads, then the write.
void ReportFailures(const Outcome& outcome, const OpenFiles& files,
                    Messages& messages);

// Tells why the destination `name`, or else its symbol library `library`
// when there is one, cannot be written, before anything is opened: opening
// a destination written in place empties it. With `targets` (what the
// run's other outputs end at, see TargetIdentity), each must also end at a
// file of its own, which is then added. Returns true when a refusal was
// told.
bool RefuseOutputs(const std::string& name, const std::string& library,
                   const InputFiles& inputs, Messages& messages,
                   std::set<std::string>* targets = nullptr);

bool OpenOutput(DestinationFile& file, const std::string& name,
                const InputFiles& inputs, Messages& messages,
                bool inPlaceAtTheEnd = false);

// What became of writing the symbol library: nothing failed when `reason`
// is none.
struct LibraryWrite {
  const char* what = "impossible a ecrire";
  const char* reason = nullptr;
};

// Opens the symbol library and writes it in full. Only a finished
// conversion gets here; a library to be written in place is written there
// only once the drawing is in place.
LibraryWrite WriteSymbols(const SymbolCache& symbols, DestinationFile& file,
                          const InputFiles& inputs);

// The same for a library already written out as `text`.
LibraryWrite WriteLibrary(const std::string& name, const std::string& text,
                          DestinationFile& file, const InputFiles& inputs);

// A finished new file and the name it is told by.
struct Placement {
  DestinationFile* file = nullptr;
  const std::string* name = nullptr;
};

// A drawing's file and its symbol library's, when it has one.
struct PlacedPair {
  Placement drawing, library;

  bool WritesInPlace() const {
    return drawing.file->IsCopiedAtTheEnd() ||
           (library.file != nullptr && library.file->IsCopiedAtTheEnd());
  }
};

// Which file could not take its place, and why.
struct PlacementFailure {
  const std::string* name = nullptr;
  int error = 0;
};

// Lets the finished files take their places, each library only after its
// drawing, and stops at the first that cannot. Devices and FIFOs come
// first, the signals free: they hold nothing to lose, and a FIFO waits for
// its reader. Then, with the folders locked against another run and no
// signal coming between, the pairs with a file written in place, which may
// fail, and last the pairs that are only renamed, which can hardly fail;
// the folders are synced after them. Returns false, after telling why,
// when the folders could not be synced.
bool PlaceAll(const std::vector<PlacedPair>& pairs, PlacementFailure* failure,
              Messages& messages);

}  // namespace plancopy
