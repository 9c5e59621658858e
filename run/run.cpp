#include "run/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "records/records.h"
#include "run/design.h"
#include "run/destination_file.h"
#include "run/folders.h"
#include "run/sheet_caches.h"
#include "run/signals.h"
#include "text/destination.h"
#include "text/last_error.h"
#include "text/line_reader.h"
#include "text/messages.h"
#include "text/page.h"

namespace plancopy {

namespace {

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

// Opens an input; returns 0, or the reason it cannot be read. A directory
// opens for reading here and then fails at its first read; it must not pass
// for an empty file.
int OpenForReading(const std::string& name, OpenedInput* input) {
  input->stream = std::fopen(name.c_str(), "r");
  if (input->stream == nullptr) return errno;
  if (fstat(fileno(input->stream), &input->status) != 0) return errno;
  return S_ISDIR(input->status.st_mode) ? EISDIR : 0;
}

bool OpenInput(const std::string& name, Messages& messages,
               OpenedInput* input) {
  int error = OpenForReading(name, input);
  if (error == 0) return true;
  messages.AboutFile(name.c_str(), "non trouve", std::strerror(error));
  return false;
}

// What a conversion came to: the error number of each input's failed read
// and of the destination's first failed write or close, 0 for none.
struct Outcome {
  int sourceError = 0;
  int libraryError = 0;
  int writeError = 0;

  bool Read() const { return sourceError == 0 && libraryError == 0; }
  bool Succeeded() const { return Read() && writeError == 0; }
};

// The lines every destination begins with.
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

// Hands the converted drawing to its stream and, for today's editor,
// writes its page over the first page line, unless `rewritable` says the
// file cannot be. Returns 0, or the error number of the first failure.
int EndWriting(Destination& writer, std::FILE* stream,
               const RunSettings& settings, bool rewritable = true) {
  int error = writer.Flush();
  if (error == 0 && settings.modern && rewritable) {
    error = RewritePageLine(writer, stream);
  }
  return error;
}

// Writes the header and converts every record, collecting what the drawing
// places in `symbols` when given. The two readers stop together at the
// first read that fails, so that no record and no lookup follows it.
// Returns the read errors; the caller adds the write's.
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

// The file messages after the progress letters: the reads, then the write.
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

bool OpenOutput(DestinationFile& file, const std::string& name,
                const InputFiles& inputs, Messages& messages,
                bool inPlaceAtTheEnd = false) {
  const char* refusal = file.Open(name, inputs, inPlaceAtTheEnd);
  if (refusal == nullptr) return true;
  messages.AboutFile(name.c_str(), "impossible a creer", refusal);
  return false;
}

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
                          const InputFiles& inputs) {
  LibraryWrite result;
  result.reason = file.Open(symbols.fileName(), inputs, true);
  if (result.reason != nullptr) {
    result.what = "impossible a creer";
    return result;
  }
  Destination writer(file.stream());
  symbols.Write(writer);
  int writeError = writer.Flush();
  int closeError = file.Close();
  int error = writeError != 0 ? writeError : closeError;
  if (error != 0) result.reason = std::strerror(error);
  return result;
}

bool Synced(const LockedFolders& folders, Messages& messages) {
  std::string failed;
  int error = folders.Sync(&failed);
  if (error == 0) return true;
  messages.Warning(failed.c_str(), std::strerror(error));
  return false;
}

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

// Lets the finished files take their places, each library only after its
// drawing, and stops at the first that cannot. Devices and FIFOs come
// first, the signals free: they hold nothing to lose, and a FIFO waits for
// its reader. Then, with the folders locked against another run and no
// signal coming between, the pairs with a file written in place, which may
// fail, and last the pairs that are only renamed, which can hardly fail;
// the folders are synced after them. Returns false, after telling why,
// when the folders could not be synced.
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

// Opens the three files, converts, and lets the new destination take the
// old one's place when nothing failed. For today's editor, the symbol
// library beside the destination is checked first (without touching
// anything), written once the conversion is finished, and takes its place
// just before the destination does. Returns the status.
int ConvertNamedFiles(const FileNames& names, Messages& messages,
                      const RunSettings& settings) {
  OpenedInput source, library;
  if (!OpenInput(names.source, messages, &source)) return -1;
  if (!OpenInput(names.library, messages, &library)) return -1;
  InputFiles inputs{source.status, library.status};
  std::unique_ptr<SymbolCache> symbols;
  if (settings.modern) {
    symbols = std::make_unique<SymbolCache>(names.destination);
  }
  // The destination's refusal is told first, then its library's, both
  // before anything is opened: opening one written in place empties it.
  const std::string* refused = &names.destination;
  const char* refusal = RefusalOf(names.destination, inputs, "");
  if (refusal == nullptr && symbols) {
    refused = &symbols->fileName();
    refusal = RefusalOf(*refused, inputs, names.destination);
  }
  if (refusal != nullptr) {
    messages.AboutFile(refused->c_str(), "impossible a creer", refusal);
    return -1;
  }
  DestinationFile destination;
  if (!OpenOutput(destination, names.destination, inputs, messages)) {
    return -1;
  }
  OpenFiles files{source.stream,         library.stream,
                  destination.stream(),  names.source.c_str(),
                  names.library.c_str(), names.destination.c_str()};

  Destination writer(files.destination);
  std::unique_ptr<SheetCacheFiles> sheetCaches;
  if (symbols)
    sheetCaches = std::make_unique<SheetCacheFiles>(*symbols, messages);
  Outcome outcome = ConvertRecords(files, writer, messages, settings,
                                   symbols.get(), sheetCaches.get());
  outcome.writeError = EndWriting(writer, files.destination, settings);
  int closeError = destination.Close();
  if (outcome.writeError == 0) outcome.writeError = closeError;
  DestinationFile cache;
  LibraryWrite written;
  if (symbols && outcome.Succeeded()) {
    written = WriteSymbols(*symbols, cache, inputs);
  }
  const char*& cacheReason = written.reason;
  bool synced = true;
  if (outcome.Succeeded() && cacheReason == nullptr) {
    PlacedPair pair;
    pair.drawing = {&destination, &names.destination};
    if (symbols) pair.library = {&cache, &symbols->fileName()};
    PlacementFailure failure;
    synced = PlaceAll({pair}, &failure, messages);
    if (failure.name == &names.destination) outcome.writeError = failure.error;
    if (failure.name != nullptr && failure.name != &names.destination) {
      cacheReason = std::strerror(failure.error);
    }
  }
  // Gone before the reasons, so that a full disk they share can take them.
  destination.Discard();
  cache.Discard();
  ReportFailures(outcome, files, messages);
  if (cacheReason != nullptr) {
    messages.AboutFile(symbols->fileName().c_str(), written.what, cacheReason);
  }
  return outcome.Succeeded() && cacheReason == nullptr && synced ? 0 : -1;
}

// ---- A design converted in one run.

// Collects the texts of the sheet records, the files they name, as a
// conversion meets them.
class SheetTexts final : public SheetCaches {
 public:
  explicit SheetTexts(std::vector<std::string>* texts) : texts_(*texts) {}
  void Merge(const std::string& sheetText) override {
    texts_.push_back(sheetText);
  }

 private:
  std::vector<std::string>& texts_;
};

// A stream that takes everything and gives nothing, closed with the object.
struct Nowhere {
  std::FILE* reading = std::fopen("/dev/null", "r");
  std::FILE* writing = std::fopen("/dev/null", "w");

  Nowhere() = default;
  ~Nowhere() {
    if (reading != nullptr) std::fclose(reading);
    if (writing != nullptr) std::fclose(writing);
  }
  Nowhere(const Nowhere&) = delete;
  Nowhere& operator=(const Nowhere&) = delete;
};

// A design's drawings are read twice, for their sheets and to convert
// them, and its library once for each drawing: a pipe would give its lines
// to the first reading alone, and a FIFO would wait for a writer. Checked
// before opening. False, after telling why, when `name` is no regular file.
bool IsReadableTwice(const std::string& name, Messages& messages) {
  struct stat status;
  if (stat(name.c_str(), &status) != 0 || S_ISREG(status.st_mode) ||
      S_ISDIR(status.st_mode)) {
    return true;  // opening it tells
  }
  messages.AboutFile(name.c_str(), "impossible a lire",
                     "not a regular file, which -r reads more than once");
  return false;
}

// Reads the sheet records of `sourceName` by converting it with nothing
// written and no part found: the records are the ones a conversion meets,
// whatever blocks and comments lie around them.
bool ReadSheetTexts(const std::string& sourceName, const RunSettings& settings,
                    Messages& messages, std::vector<std::string>* texts) {
  if (!IsReadableTwice(sourceName, messages)) return false;
  OpenedInput source;
  if (!OpenInput(sourceName, messages, &source)) return false;
  Nowhere nowhere;
  if (nowhere.reading == nullptr || nowhere.writing == nullptr) {
    messages.AboutFile("/dev/null", "non trouve", std::strerror(LastError()));
    return false;
  }
  OpenFiles files{source.stream,      nowhere.reading, nowhere.writing,
                  sourceName.c_str(), "/dev/null",     "/dev/null"};
  Destination destination(nowhere.writing);
  Messages silent(nowhere.writing, nowhere.writing);
  SheetTexts sheets(texts);
  Outcome outcome =
      ConvertRecords(files, destination, silent, settings, nullptr, &sheets);
  if (outcome.sourceError == 0) return true;
  messages.AboutFile(sourceName.c_str(), "impossible a lire",
                     std::strerror(outcome.sourceError));
  return false;
}

// The folders a run made for its destinations, removed again unless the
// run keeps them.
class MadeFolders {
 public:
  MadeFolders() = default;
  ~MadeFolders() {
    if (kept_) return;
    for (auto folder = made_.rbegin(); folder != made_.rend(); ++folder) {
      rmdir(folder->c_str());
    }
  }
  MadeFolders(const MadeFolders&) = delete;
  MadeFolders& operator=(const MadeFolders&) = delete;

  // Makes each missing folder of `path` from `below` on (a prefix of it,
  // which exists). Returns 0, or the error number.
  int MakeFoldersOf(const std::string& path, std::size_t below) {
    for (std::size_t slash = path.find('/', below); slash != std::string::npos;
         slash = path.find('/', slash + 1)) {
      std::string folder = path.substr(0, slash);
      if (folder.empty() || mkdir(folder.c_str(), 0777) != 0) {
        if (errno == EEXIST) continue;
        return LastError();
      }
      made_.push_back(folder);
    }
    return 0;
  }
  void Keep() { kept_ = true; }

 private:
  std::vector<std::string> made_;
  bool kept_ = false;
};

// What one drawing of a design leaves until every drawing is converted.
struct DesignFiles {
  std::string destinationName;
  DestinationFile drawing;
  DestinationFile cache;
  std::string cacheName;  // empty without a symbol library
};

// The symbol library as its file holds it, for the sheets above.
std::string LibraryText(const SymbolCache& symbols) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  if (stream == nullptr) return "";
  {
    Destination writer(stream);
    symbols.Write(writer);
    writer.Flush();
  }
  std::fclose(stream);
  std::string library(text, size);
  std::free(text);
  return library;
}

// Everything a design run shares between its drawings.
struct Design {
  const RunSettings& settings;
  Messages& messages;
  const std::string& libraryName;
  InputFiles inputs;
  // The symbol libraries of the drawings converted so far, by their names,
  // each until the last drawing whose sheets name it is converted: a long
  // chain of sheets would otherwise hold every level's library at once.
  std::map<std::string, std::string> libraries;
  std::map<std::string, int> librariesWanted;
  std::vector<std::unique_ptr<DesignFiles>> files;
};

// Every destination of the design is refused as a single run's would be,
// and each file of the design, drawing or library, is written once.
bool RefuseNone(const std::vector<PlannedDrawing>& drawings, Design& design) {
  std::set<std::string> targets;
  auto refuse = [&](const std::string& name, const char* refusal) {
    if (refusal == nullptr && !targets.insert(TargetIdentity(name)).second) {
      refusal = "is also a file of another drawing of the design";
    }
    if (refusal == nullptr) return false;
    design.messages.AboutFile(name.c_str(), "impossible a creer", refusal);
    return true;
  };
  for (const PlannedDrawing& drawing : drawings) {
    const std::string& name = drawing.destination;
    if (refuse(name, RefusalOf(name, design.inputs, ""))) return false;
    if (!design.settings.modern) continue;
    std::string cache = CacheNameOf(name);
    if (refuse(cache, RefusalOf(cache, design.inputs, name))) return false;
  }
  return true;
}

// Whether the finished files of this drawing get their names and are
// closed now: the first drawings' stay open without a name, which not even
// SIGKILL can leave behind; a large design would run out of descriptors.
bool MustSet(const Design& design) {
  constexpr std::size_t kDrawingsHeldOpen = 100;
  return design.files.size() >= kDrawingsHeldOpen;
}

// Converts one drawing of the design into new files that wait for the
// end; its symbol library goes to the drawings above it. Returns false,
// after telling why, when anything failed.
bool ConvertPlanned(const PlannedDrawing& planned, Design& design) {
  Messages& messages = design.messages;
  messages.Line(Messages::Shown(planned.source).c_str());
  OpenedInput source, library;
  if (!OpenInput(planned.source, messages, &source)) return false;
  if (!OpenInput(design.libraryName, messages, &library)) return false;
  auto files = std::make_unique<DesignFiles>();
  files->destinationName = planned.destination;
  if (!OpenOutput(files->drawing, planned.destination, design.inputs, messages,
                  true)) {
    return false;
  }
  std::unique_ptr<SymbolCache> symbols;
  std::unique_ptr<SheetCacheFiles> sheetCaches;
  if (design.settings.modern) {
    symbols = std::make_unique<SymbolCache>(planned.destination);
    sheetCaches = std::make_unique<SheetCacheFiles>(*symbols, messages);
    sheetCaches->TakeFromMemory(&design.libraries);
  }
  OpenFiles names{source.stream,
                  library.stream,
                  files->drawing.stream(),
                  planned.source.c_str(),
                  design.libraryName.c_str(),
                  planned.destination.c_str()};
  Destination writer(names.destination);
  Outcome outcome = ConvertRecords(names, writer, messages, design.settings,
                                   symbols.get(), sheetCaches.get());
  // A device is written as a single run writes it, unable to rewrite.
  outcome.writeError = EndWriting(writer, names.destination, design.settings,
                                  !files->drawing.WritesADevice());
  int closeError = files->drawing.Close();
  if (outcome.writeError == 0) outcome.writeError = closeError;
  if (outcome.writeError == 0 && MustSet(design)) {
    outcome.writeError = files->drawing.Set();
  }
  if (!outcome.Succeeded()) {
    files->drawing.Discard();
    ReportFailures(outcome, names, messages);
    return false;
  }
  messages.Line("");
  if (symbols) {
    files->cacheName = symbols->fileName();
    LibraryWrite written = WriteSymbols(*symbols, files->cache, design.inputs);
    int setError =
        written.reason == nullptr && MustSet(design) ? files->cache.Set() : 0;
    if (setError != 0) written.reason = std::strerror(setError);
    if (written.reason != nullptr) {
      files->cache.Discard();
      messages.AboutFile(files->cacheName.c_str(), written.what,
                         written.reason);
      return false;
    }
    design.libraries[NormalPath(files->cacheName)] = LibraryText(*symbols);
  }
  design.files.push_back(std::move(files));
  return true;
}

// The libraries of `drawing`'s sheets that no drawing still to be
// converted names.
void ForgetLibrariesBelow(const PlannedDrawing& drawing, Design& design) {
  for (const std::string& sheet : drawing.sheetDestinations) {
    std::string library = CacheNameOf(sheet);
    if (--design.librariesWanted[library] == 0) {
      design.libraries.erase(library);
    }
  }
}

// Lets every new file of the design take its place, each library after
// its drawing: none when a device or a file written in place cannot be
// written, but what was renamed stays when a rename fails. Returns false, after
// telling why, when one could not or the folders could not be synced.
bool PutDesignInPlace(Design& design) {
  std::vector<PlacedPair> pairs;
  for (const auto& files : design.files) {
    PlacedPair pair;
    pair.drawing = {&files->drawing, &files->destinationName};
    if (!files->cacheName.empty()) {
      pair.library = {&files->cache, &files->cacheName};
    }
    pairs.push_back(pair);
  }
  PlacementFailure failure;
  bool synced = PlaceAll(pairs, &failure, design.messages);
  if (failure.name == nullptr) return synced;
  std::string name = *failure.name;
  // Gone before the reason, so that a full disk they share can take it.
  design.files.clear();
  design.messages.AboutFile(name.c_str(), "impossible a ecrire",
                            std::strerror(failure.error));
  return false;
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

void TellSummary(const Design& design, const DesignCounts& counts) {
  std::string summary =
      Counted(design.files.size(), "drawing converted", "drawings converted") +
      ", " +
      Counted(static_cast<std::size_t>(counts.missingDrawings),
              "sheet whose drawing is missing",
              "sheets whose drawing is missing") +
      ", " +
      Counted(design.messages.MissingComponents(), "part the library lacks",
              "parts the library lacks");
  design.messages.Warning("design", summary.c_str());
}

// Converts the drawing and every drawing its sheets name, each before the
// sheets that name it, into new files that take their places together at
// the end, or not at all. Returns the status.
int ConvertDesign(const FileNames& names, Messages& messages,
                  const RunSettings& settings) {
  if (!IsReadableTwice(names.source, messages)) return -1;
  if (!IsReadableTwice(names.library, messages)) return -1;
  OpenedInput source, library;
  if (!OpenInput(names.source, messages, &source)) return -1;
  if (!OpenInput(names.library, messages, &library)) return -1;
  std::vector<PlannedDrawing> drawings;
  DesignCounts counts;
  SheetReader readSheets = [&](const std::string& name,
                               std::vector<std::string>* texts) {
    return ReadSheetTexts(name, settings, messages, texts);
  };
  if (!FindDesign(names.source, names.destination, readSheets, messages,
                  &drawings, &counts)) {
    return -1;
  }
  std::vector<struct stat> statuses;
  for (const PlannedDrawing& drawing : drawings) {
    statuses.push_back(drawing.status);
  }
  // Made first, so that the files in them go before they do.
  MadeFolders made;
  Design design{settings,
                messages,
                names.library,
                InputFiles{source.status, library.status, &statuses},
                {},
                {},
                {}};
  std::size_t below = names.destination.rfind('/') + 1;
  for (const PlannedDrawing& drawing : drawings) {
    int error = made.MakeFoldersOf(drawing.destination, below);
    if (error != 0) {
      messages.AboutFile(drawing.destination.c_str(), "impossible a creer",
                         std::strerror(error));
      return -1;
    }
  }
  if (!RefuseNone(drawings, design)) return -1;
  for (const PlannedDrawing& drawing : drawings) {
    for (const std::string& sheet : drawing.sheetDestinations) {
      ++design.librariesWanted[CacheNameOf(sheet)];
    }
  }
  for (const PlannedDrawing& drawing : drawings) {
    if (!ConvertPlanned(drawing, design)) return -1;
    ForgetLibrariesBelow(drawing, design);
  }
  if (!PutDesignInPlace(design)) return -1;
  made.Keep();
  TellSummary(design, counts);
  return 0;
}

}  // namespace

int ConvertOpenFiles(const OpenFiles& files, std::FILE* messageStream,
                     const RunSettings& settings, SymbolCache* symbols) {
  Messages messages(messageStream);
  Destination destination(files.destination);
  std::unique_ptr<SheetCacheFiles> sheetCaches;
  if (symbols != nullptr) {
    sheetCaches = std::make_unique<SheetCacheFiles>(*symbols, messages);
  }
  Outcome outcome = ConvertRecords(files, destination, messages, settings,
                                   symbols, sheetCaches.get());
  outcome.writeError = EndWriting(destination, files.destination, settings);
  int closeError = CloseWritten(files.destination, false);
  if (outcome.writeError == 0) outcome.writeError = closeError;
  std::fclose(files.source);
  std::fclose(files.library);
  ReportFailures(outcome, files, messages);
  bool shown = messages.Finish();
  return outcome.Succeeded() && shown ? 0 : -1;
}

int ConvertFiles(const FileNames& names, const RunSettings& settings,
                 Messages& messages) {
  HandleSignals();
  int status = settings.recursive
                   ? ConvertDesign(names, messages, settings)
                   : ConvertNamedFiles(names, messages, settings);
  bool shown = messages.Finish();
  return shown ? status : -1;
}

}  // namespace plancopy
