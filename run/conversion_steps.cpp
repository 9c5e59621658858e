#include "run/conversion_steps.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <memory>

#include "library/lookup.h"
#include "records/dispatcher.h"
#include "records/spelling.h"
#include "run/folders.h"
#include "run/signals.h"
#include "text/last_error.h"
#include "text/line_reader.h"
#include "text/page.h"

namespace plancopy {

namespace {

// Opens an input; returns 0, or the reason it cannot be read. A directory
// opens for reading here and then fails at its first read; it must not pass
// for an empty file.
int OpenForReading(const std::string& name, OpenedInput* input) {
  input->stream = std::fopen(name.c_str(), "r");
  if (input->stream == nullptr) return errno;
  if (fstat(fileno(input->stream), &input->status) != 0) return errno;
  return S_ISDIR(input->status.st_mode) ? EISDIR : 0;
}

// Where the page line begins in what a destination for today's editor
// holds.
constexpr long long kPageLineAt = sizeof kDestinationHeader - 1;

void WriteHeader(Destination& destination) {
  destination.Put(kDestinationHeader);
}

// The page's description, which today's editor reads right after the
// header; its first line stands for the smallest page until the drawing's
// is known (RewritePageLine).
void WritePage(Destination& destination) {
  destination.Put(PageLine(FirstPage()).c_str());
  destination.Put(kPageFieldLines);
}

// A write at an offset that the file, not the writing, refuses: a pipe, a
// terminal, a device.
bool CannotBeRewritten(int error) {
  return error == ESPIPE || error == EINVAL || error == ENXIO;
}

// Writes the page line of the drawing's page over the first one, where the
// stream `file`, to which `destination` was flushed, can be written in
// place: a pipe, a device, a stream without a descriptor and one that
// appends keep the first line. Returns 0, or the error number of a failed
// write.
int RewritePageLine(const Destination& destination, std::FILE* file) {
  if (std::fflush(file) != 0) return LastError();
  int descriptor = fileno(file);
  if (descriptor < 0) return 0;
  int flags = fcntl(descriptor, F_GETFL);
  if (flags < 0 || (flags & O_APPEND) != 0) return 0;
  long long end = lseek(descriptor, 0, SEEK_CUR);
  long long at = end - destination.size() + kPageLineAt;
  if (end < 0 || at < 0 || at + static_cast<long long>(kPageLineLength) > end)
    return 0;
  std::string line = PageLine(PageFor(destination.page()));
  ssize_t written =
      pwrite(descriptor, line.data(), line.size(), static_cast<off_t>(at));
  if (written == static_cast<ssize_t>(line.size())) return 0;
  if (written < 0 && CannotBeRewritten(errno)) return 0;
  return written < 0 ? LastError() : EIO;
}

bool Synced(const LockedFolders& folders, Messages& messages) {
  std::string failed;
  int error = folders.Sync(&failed);
  if (error == 0) return true;
  messages.Warning(failed.c_str(), std::strerror(error));
  return false;
}

bool Place(const Placement& placement, PlacementFailure* failure) {
  if (placement.file == nullptr) return true;
  int error = placement.file->Replace();
  if (error != 0) *failure = {placement.name, error};
  return error == 0;
}

// Devices and FIFOs, which hold nothing to lose.
bool PlaceDevices(const std::vector<PlacedPair>& pairs,
                  PlacementFailure* failure) {
  for (const PlacedPair& pair : pairs) {
    for (const Placement* placement : {&pair.drawing, &pair.library}) {
      if (placement->file != nullptr && placement->file->WritesADevice() &&
          !Place(*placement, failure)) {
        return false;
      }
    }
  }
  return true;
}

// The pairs that write in place first (when `inPlace`), or the others.
bool PlacePairs(const std::vector<PlacedPair>& pairs, bool inPlace,
                PlacementFailure* failure) {
  for (const PlacedPair& pair : pairs) {
    if (pair.WritesInPlace() != inPlace) continue;
    if (!Place(pair.drawing, failure) || !Place(pair.library, failure)) {
      return false;
    }
  }
  return true;
}

// Why the output `name` cannot be written, or nullptr: RefusalOf's reason,
// or else, with `targets`, that another output of the run ends at it.
const char* OutputRefusal(const std::string& name, const InputFiles& inputs,
                          const std::string& other,
                          std::set<std::string>* targets) {
  const char* refusal = RefusalOf(name, inputs, other);
  if (refusal == nullptr && targets != nullptr &&
      !targets->insert(TargetIdentity(name)).second) {
    refusal = "is also a file of another drawing of the design";
  }
  return refusal;
}

// Opens a symbol library to be written in place only once the drawing is
// in place.
LibraryWrite OpenLibrary(const std::string& name, DestinationFile& file,
                         const InputFiles& inputs) {
  LibraryWrite result;
  result.reason = file.Open(name, inputs, true);
  if (result.reason != nullptr) result.what = "impossible a creer";
  return result;
}

// Ends a library's writing, whose first failure was `writeError`.
LibraryWrite ClosedLibrary(int writeError, DestinationFile& file) {
  int closeError = file.Close();
  int error = writeError != 0 ? writeError : closeError;
  LibraryWrite result;
  if (error != 0) result.reason = std::strerror(error);
  return result;
}

}  // namespace

bool OpenInput(const std::string& name, Messages& messages,
               OpenedInput* input) {
  int error = OpenForReading(name, input);
  if (error == 0) return true;
  messages.AboutFile(name.c_str(), "non trouve", std::strerror(error));
  return false;
}

int EndWriting(Destination& writer, std::FILE* stream,
               const RunSettings& settings, bool rewritable) {
  int error = writer.Flush();
  if (error == 0 && settings.modern && rewritable) {
    error = RewritePageLine(writer, stream);
  }
  return error;
}

Outcome ConvertRecords(const OpenFiles& files, Destination& destination,
                       Messages& messages, const RunSettings& settings,
                       SymbolCache* symbols, SheetCaches* sheetCaches) {
  ReadFailure failure;
  LineReader source(files.source);
  source.ShareFailure(failure);
  LineReader library(files.library);
  library.ShareFailure(failure);
  std::unique_ptr<SizeLookup> lookup = settings.makeLookup(library);
  const Spelling& spelling =
      settings.modern ? ModernSpelling() : ClassicSpelling();
  Conversion conversion{source,   destination, *lookup,     messages,
                        spelling, symbols,     sheetCaches, {}};

  WriteHeader(destination);
  if (settings.modern) WritePage(destination);
  ReadSdtData(conversion);
  Outcome outcome;
  outcome.sourceError = source.Error();
  outcome.libraryError = library.Error();
  return outcome;
}

void ReportFailures(const Outcome& outcome, const OpenFiles& files,
                    Messages& messages) {
  if (outcome.sourceError != 0) {
    messages.AboutFile(files.sourceName, "impossible a lire",
                       std::strerror(outcome.sourceError));
  }
  if (outcome.libraryError != 0) {
    messages.AboutFile(files.libraryName, "impossible a lire",
                       std::strerror(outcome.libraryError));
  }
  if (outcome.writeError != 0) {
    messages.AboutFile(files.destinationName, "impossible a ecrire",
                       std::strerror(outcome.writeError));
  }
}

bool RefuseOutputs(const std::string& name, const std::string& library,
                   const InputFiles& inputs, Messages& messages,
                   std::set<std::string>* targets) {
  const std::string* refused = &name;
  const char* refusal = OutputRefusal(name, inputs, "", targets);
  if (refusal == nullptr && !library.empty()) {
    refused = &library;
    refusal = OutputRefusal(library, inputs, name, targets);
  }
  if (refusal == nullptr) return false;
  messages.AboutFile(refused->c_str(), "impossible a creer", refusal);
  return true;
}

bool OpenOutput(DestinationFile& file, const std::string& name,
                const InputFiles& inputs, Messages& messages,
                bool inPlaceAtTheEnd) {
  const char* refusal = file.Open(name, inputs, inPlaceAtTheEnd);
  if (refusal == nullptr) return true;
  messages.AboutFile(name.c_str(), "impossible a creer", refusal);
  return false;
}

LibraryWrite WriteSymbols(const SymbolCache& symbols, DestinationFile& file,
                          const InputFiles& inputs) {
  LibraryWrite result = OpenLibrary(symbols.fileName(), file, inputs);
  if (result.reason != nullptr) return result;
  Destination writer(file.stream());
  symbols.Write(writer);
  return ClosedLibrary(writer.Flush(), file);
}

LibraryWrite WriteLibrary(const std::string& name, const std::string& text,
                          DestinationFile& file, const InputFiles& inputs) {
  LibraryWrite result = OpenLibrary(name, file, inputs);
  if (result.reason != nullptr) return result;
  std::size_t written = std::fwrite(text.data(), 1, text.size(), file.stream());
  return ClosedLibrary(written == text.size() ? 0 : LastError(), file);
}

bool PlaceAll(const std::vector<PlacedPair>& pairs, PlacementFailure* failure,
              Messages& messages) {
  if (!PlaceDevices(pairs, failure)) return true;
  std::vector<std::string> folders;
  for (const PlacedPair& pair : pairs) {
    for (const Placement* placement : {&pair.drawing, &pair.library}) {
      if (placement->file != nullptr && placement->file->IsNew()) {
        folders.push_back(placement->file->folder());
      }
    }
  }
  LockedFolders locked(folders);
  HeldSignals held;
  if (!PlacePairs(pairs, true, failure) || !PlacePairs(pairs, false, failure))
    return true;
  return Synced(locked, messages);
}

}  // namespace plancopy
