#include "run/run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "messages/messages.h"
#include "run/conversion_steps.h"
#include "run/design.h"
#include "run/destination_file.h"
#include "run/sheet_caches.h"
#include "run/signals.h"
#include "text/destination.h"

namespace plancopy {

namespace {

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
  std::string cacheName = symbols ? symbols->fileName() : std::string();
  if (RefuseOutputs(names.destination, cacheName, inputs, messages)) return -1;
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
  outcome.KeepWriteError(EndWriting(writer, files.destination, settings));
  outcome.KeepWriteError(destination.Close());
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
  outcome.KeepWriteError(EndWriting(destination, files.destination, settings));
  outcome.KeepWriteError(CloseWritten(files.destination, false));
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
