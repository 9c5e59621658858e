#include "run/run.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "records/records.h"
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
struct Input {
  std::FILE* stream = nullptr;
  struct stat status;

  Input() = default;
  ~Input() {
    if (stream != nullptr) std::fclose(stream);
  }
  Input(const Input&) = delete;
  Input& operator=(const Input&) = delete;
};

// Opens an input; returns 0, or the reason it cannot be read. A directory
// opens for reading here and then fails at its first read; it must not pass
// for an empty file.
int OpenForReading(const std::string& name, Input* input) {
  input->stream = std::fopen(name.c_str(), "r");
  if (input->stream == nullptr) return errno;
  if (fstat(fileno(input->stream), &input->status) != 0) return errno;
  return S_ISDIR(input->status.st_mode) ? EISDIR : 0;
}

bool OpenInput(const std::string& name, Messages& messages, Input* input) {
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
constexpr char kHeader[] =
    "EESchema Schematic File Version 1\nLIBS:none\nEELAYER 0 0\nEELAYER END\n";

// Where the page line begins in what a destination for today's editor
// holds.
constexpr long long kPageLineAt = sizeof kHeader - 1;

void WriteHeader(Destination& destination) { destination.Put(kHeader); }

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

// Writes the header and converts every record, collecting what the drawing
// places in `symbols` when given. The two readers stop together at the
// first read that fails, so that no record and no lookup follows it.
// Returns the read errors; the caller adds the write's.
Outcome ConvertRecords(const OpenFiles& files, Destination& destination,
                       Messages& messages, const RunSettings& settings,
                       SymbolCache* symbols) {
  ReadFailure failure;
  LineReader source(files.source);
  source.ShareFailure(failure);
  std::unique_ptr<SizeLookup> lookup = settings.makeLookup(files.library);
  lookup->Library().ShareFailure(failure);
  const Spelling& spelling =
      settings.modern ? ModernSpelling() : ClassicSpelling();
  std::unique_ptr<SheetCacheFiles> sheetCaches;
  if (symbols != nullptr)
    sheetCaches = std::make_unique<SheetCacheFiles>(*symbols, messages);
  Conversion conversion{source,   destination, *lookup,           messages,
                        spelling, symbols,     sheetCaches.get(), {}};

  WriteHeader(destination);
  if (settings.modern) WritePage(destination);
  ReadSdtData(conversion);
  Outcome outcome;
  outcome.sourceError = source.Error();
  outcome.libraryError = lookup->Library().Error();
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
                const Inputs& inputs, Messages& messages) {
  const char* refusal = file.Open(name, inputs);
  if (refusal == nullptr) return true;
  messages.AboutFile(name.c_str(), "impossible a creer", refusal);
  return false;
}

// Opens the symbol library and writes it in full; returns nullptr, or the
// reason of the first step that failed. Only a finished conversion gets
// here, so a library written in place is never emptied for nothing.
const char* WriteSymbols(const SymbolCache& symbols, DestinationFile& file,
                         const Inputs& inputs) {
  const char* refusal = file.Open(symbols.fileName(), inputs);
  if (refusal != nullptr) return refusal;
  Destination writer(file.stream());
  symbols.Write(writer);
  int writeError = writer.Flush();
  int closeError = file.Close();
  int error = writeError != 0 ? writeError : closeError;
  return error != 0 ? std::strerror(error) : nullptr;
}

bool Synced(const LockedFolders& folders, Messages& messages) {
  std::string failed;
  int error = folders.Sync(&failed);
  if (error == 0) return true;
  messages.Warning(failed.c_str(), std::strerror(error));
  return false;
}

// Lets the finished files take their places: the drawing first, then its
// symbol library, which stays as it was when the drawing could not be put
// in place. Another run replacing the same files waits for the end, and no
// signal comes between the renames. Returns false, after telling why, when
// the folders could not be synced.
bool PutInPlace(DestinationFile& destination, DestinationFile* cache,
                int* destinationError, const char** cacheReason,
                Messages& messages) {
  std::vector<std::string> folders;
  if (destination.IsNew()) folders.push_back(destination.folder());
  if (cache != nullptr && cache->IsNew()) folders.push_back(cache->folder());
  LockedFolders locked(folders);
  HeldSignals held;
  *destinationError = destination.Replace();
  if (*destinationError != 0 || cache == nullptr)
    return Synced(locked, messages);
  int cacheError = cache->Replace();
  if (cacheError != 0) *cacheReason = std::strerror(cacheError);
  return Synced(locked, messages);
}

// Opens the three files, converts, and lets the new destination take the
// old one's place when nothing failed. For today's editor, the symbol
// library beside the destination is checked first (without touching
// anything), written once the conversion is finished, and takes its place
// just before the destination does. Returns the status.
int ConvertNamedFiles(const FileNames& names, Messages& messages,
                      const RunSettings& settings) {
  Input source, library;
  if (!OpenInput(names.source, messages, &source)) return -1;
  if (!OpenInput(names.library, messages, &library)) return -1;
  Inputs inputs{source.status, library.status};
  std::unique_ptr<SymbolCache> symbols;
  const char* cacheRefusal = nullptr;
  if (settings.modern) {
    symbols = std::make_unique<SymbolCache>(names.destination);
    cacheRefusal = RefusalOf(symbols->fileName(), inputs, names.destination);
  }
  // A destination that cannot be written is told first, as ever; the
  // library's refusal comes before the destination is opened, since opening
  // one written in place empties it.
  bool destinationRefused = RefusalOf(names.destination, inputs, "") != nullptr;
  if (cacheRefusal != nullptr && !destinationRefused) {
    messages.AboutFile(symbols->fileName().c_str(), "impossible a creer",
                       cacheRefusal);
    return -1;
  }
  DestinationFile destination;
  if (!OpenOutput(destination, names.destination, inputs, messages)) {
    return -1;
  }
  if (cacheRefusal != nullptr) {
    messages.AboutFile(symbols->fileName().c_str(), "impossible a creer",
                       cacheRefusal);
    return -1;
  }
  OpenFiles files{source.stream,         library.stream,
                  destination.stream(),  names.source.c_str(),
                  names.library.c_str(), names.destination.c_str()};

  Destination writer(files.destination);
  Outcome outcome =
      ConvertRecords(files, writer, messages, settings, symbols.get());
  outcome.writeError = writer.Flush();
  if (settings.modern && outcome.writeError == 0)
    outcome.writeError = RewritePageLine(writer, files.destination);
  int closeError = destination.Close();
  if (outcome.writeError == 0) outcome.writeError = closeError;
  DestinationFile cache;
  const char* cacheReason = nullptr;
  if (symbols && outcome.Succeeded()) {
    cacheReason = WriteSymbols(*symbols, cache, inputs);
  }
  bool synced = true;
  if (outcome.Succeeded() && cacheReason == nullptr) {
    synced = PutInPlace(destination, symbols ? &cache : nullptr,
                        &outcome.writeError, &cacheReason, messages);
  }
  // Gone before the reasons, so that a full disk they share can take them.
  destination.Discard();
  cache.Discard();
  ReportFailures(outcome, files, messages);
  if (cacheReason != nullptr) {
    messages.AboutFile(symbols->fileName().c_str(), "impossible a ecrire",
                       cacheReason);
  }
  return outcome.Succeeded() && cacheReason == nullptr && synced ? 0 : -1;
}

}  // namespace

int ConvertOpenFiles(const OpenFiles& files, std::FILE* messageStream,
                     const RunSettings& settings, SymbolCache* symbols) {
  Messages messages(messageStream);
  Destination destination(files.destination);
  Outcome outcome =
      ConvertRecords(files, destination, messages, settings, symbols);
  outcome.writeError = destination.Flush();
  if (settings.modern && outcome.writeError == 0)
    outcome.writeError = RewritePageLine(destination, files.destination);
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
  int status = ConvertNamedFiles(names, messages, settings);
  bool shown = messages.Finish();
  return shown ? status : -1;
}

}  // namespace plancopy
