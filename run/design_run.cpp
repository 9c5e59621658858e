// A design converted in one run: the drawing and every drawing its sheets
// name, into new files that take their places together at the end.
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "records/conversion.h"
#include "run/conversion_steps.h"
#include "run/design.h"
#include "run/sheet_caches.h"
#include "text/destination.h"
#include "text/last_error.h"

namespace plancopy {

namespace {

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

// The symbol library as its file holds it, written once for its file and
// for the sheets above; false when it could not be held.
bool LibraryText(const SymbolCache& symbols, std::string* library) {
  char* text = nullptr;
  std::size_t size = 0;
  std::FILE* stream = open_memstream(&text, &size);
  if (stream == nullptr) return false;
  int error;
  {
    Destination writer(stream);
    symbols.Write(writer);
    error = writer.Flush();
  }
  if (std::fclose(stream) != 0) error = LastError();
  if (error == 0) library->assign(text, size);
  std::free(text);
  return error == 0;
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
  for (const PlannedDrawing& drawing : drawings) {
    const std::string& name = drawing.destination;
    std::string cache = design.settings.modern ? CacheNameOf(name) : "";
    if (RefuseOutputs(name, cache, design.inputs, design.messages, &targets)) {
      return false;
    }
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
  outcome.KeepWriteError(EndWriting(writer, names.destination, design.settings,
                                    !files->drawing.WritesADevice()));
  outcome.KeepWriteError(files->drawing.Close());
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
    std::string text;
    if (!LibraryText(*symbols, &text)) {
      messages.AboutFile(files->cacheName.c_str(), "impossible a ecrire",
                         std::strerror(ENOMEM));
      return false;
    }
    LibraryWrite written =
        WriteLibrary(files->cacheName, text, files->cache, design.inputs);
    int setError =
        written.reason == nullptr && MustSet(design) ? files->cache.Set() : 0;
    if (setError != 0) written.reason = std::strerror(setError);
    if (written.reason != nullptr) {
      files->cache.Discard();
      messages.AboutFile(files->cacheName.c_str(), written.what,
                         written.reason);
      return false;
    }
    design.libraries[NormalPath(files->cacheName)] = std::move(text);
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

}  // namespace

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

}  // namespace plancopy
