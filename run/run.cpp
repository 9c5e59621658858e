#include "run/run.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/keyed_hash.h"
#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "run/commit_plan.h"
#include "run/convert_drawing.h"
#include "run/design.h"
#include "run/library_table.h"
#include "run/output_set.h"
#include "run/paths.h"
#include "run/sheet_libraries.h"
#include "run/signals.h"
#include "text/destination.h"

namespace plancopy {

namespace {

// A drawing's symbols until its library is written: its own, and where
// among them each sheet record of a design comes, whose library the run
// converts or reads from its file.
struct PendingLibrary {
  std::unique_ptr<SymbolCache> own;
  // For each sheet record, how many of its own symbols come before it.
  std::vector<std::size_t> sheetsAt;
  // The whole library, once written, until every drawing naming it is.
  std::unique_ptr<SymbolCache> whole;
  std::size_t parentsLeft = 0;
};

// Told of each sheet record of the drawing being converted. A design's
// walk takes the record, and its library keeps its place, to be filled
// once the walk has decided which drawing the sheet is; a single drawing
// takes the symbols of the sheet's library file at once.
class SheetRecords final : public SheetsMet {
 public:
  SheetRecords(DesignWalk& walk, std::size_t drawing, bool inDesign,
               PendingLibrary* library, SheetLibraryFiles* files)
      : walk_(walk),
        drawing_(drawing),
        inDesign_(inDesign),
        library_(library),
        files_(files) {}

  void Met(const std::string& sheetFile) override {
    if (inDesign_) {
      walk_.Record(drawing_, sheetFile);
      if (library_ != nullptr) {
        library_->sheetsAt.push_back(library_->own->size());
      }
    } else if (files_ != nullptr) {
      files_->Merge(sheetFile);
    }
  }

 private:
  DesignWalk& walk_;
  std::size_t drawing_;
  bool inDesign_;
  PendingLibrary* library_;
  SheetLibraryFiles* files_;
};

// The file messages after the progress letters: the reads, then the write.
void ReportFailures(const Outcome& outcome, int libraryError,
                    const std::string& source, const std::string& library,
                    const std::string& destination, Messages& messages) {
  if (outcome.sourceError != 0) {
    messages.AboutFile(source.c_str(), "impossible a lire",
                       std::strerror(outcome.sourceError));
  }
  if (libraryError != 0) {
    messages.AboutFile(library.c_str(), "impossible a lire",
                       std::strerror(libraryError));
  }
  if (outcome.writeError != 0) {
    messages.AboutFile(destination.c_str(), "impossible a ecrire",
                       std::strerror(outcome.writeError));
  }
}

std::string Counted(std::size_t count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}

// One run: every drawing once, in the order the walk meets them, into the
// outputs of one set, committed together at the end.
class Run {
 public:
  Run(const RunSettings& settings, Messages& messages, OutputSet& outputs,
      RunLibrary& library)
      : settings_(settings),
        messages_(messages),
        outputs_(outputs),
        library_(library) {}

  // Converts the design of `source`, whose top is open as `top`, into
  // `destination`. Returns the status.
  int Convert(const std::string& source, std::FILE* top,
              const std::string& destination, const std::string& libraryName,
              OutputFile* given);

 private:
  bool IsDesign() const { return settings_.recursive; }
  bool Accept(const DesignDrawing& drawing, std::size_t below);
  bool ConvertOne(std::size_t drawing, std::FILE* top, OutputFile* given);
  PendingLibrary* StartLibrary(std::size_t drawing,
                               const std::string& destination);
  bool Succeeded(Outcome outcome, OutputFile* given, const std::string& source,
                 const std::string& destination);
  bool WriteLibraries();
  bool WriteLibrary(std::size_t drawing);
  void TellSummary() const;

  const RunSettings& settings_;
  Messages& messages_;
  OutputSet& outputs_;
  RunLibrary& library_;
  std::string libraryName_;
  std::string nickname_;
  std::unique_ptr<DesignWalk> walk_;
  std::vector<PendingLibrary> libraries_;
  ConversionBuffers buffers_;
  // A sheet's destination that was refused, and why.
  std::string refused_;
  const char* refusal_ = nullptr;
  // One for the run, so that no drawing can choose names that all fall
  // into one bucket.
  HashKey key_ = RandomHashKey();
};

int Run::Convert(const std::string& source, std::FILE* top,
                 const std::string& destination, const std::string& libraryName,
                 OutputFile* given) {
  libraryName_ = libraryName;
  // Every sheet names its symbols by the top's library, which holds them
  // all.
  if (settings_.modern) nickname_ = LibraryNicknameOf(destination);
  std::size_t below = destination.rfind('/') + 1;
  walk_ =
      std::make_unique<DesignWalk>(source, destination, IsDesign(), messages_,
                                   [this, below](const DesignDrawing& drawing) {
                                     return Accept(drawing, below);
                                   });
  outputs_.KnowDrawings(&walk_->statuses());
  std::size_t drawing = 0;
  while (walk_->Next(&drawing)) {
    if (!ConvertOne(drawing, top, given)) return -1;
  }
  if (walk_->refused()) {
    outputs_.Abandon();
    if (walk_->unreachable().empty()) {
      messages_.AboutFile(refused_.c_str(), "impossible a creer", refusal_);
    } else {
      messages_.AboutFile(walk_->unreachable().c_str(), "impossible a lire",
                          walk_->unreachableReason().c_str());
    }
    return -1;
  }
  if (settings_.modern && given == nullptr) {
    if (!WriteLibraries()) return -1;
    // The top's folder tells the editor where the library of the nickname
    // every drawing names is.
    if (outputs_.OpenTable(LibraryTableOf(destination), nickname_,
                           PlaceOf(CacheNameOf(destination)).name) == nullptr) {
      return -1;
    }
  }
  if (!outputs_.Commit(walk_->SheetsOf())) return -1;
  if (IsDesign()) TellSummary();
  return 0;
}

// A sheet's drawing joins the design when its files can be written; the
// folders they go in are made first, so that they can be asked. A refusal
// ends the walk, and is told then.
bool Run::Accept(const DesignDrawing& drawing, std::size_t below) {
  int error = outputs_.MakeFoldersOf(drawing.destination, below);
  if (error != 0) {
    refused_ = drawing.destination;
    refusal_ = std::strerror(error);
    return false;
  }
  std::string library =
      settings_.modern ? CacheNameOf(drawing.destination) : "";
  refusal_ = outputs_.RefusalOf(drawing.destination, library, &refused_);
  const std::string* earlier = outputs_.DestinationAt(drawing.status);
  if (refusal_ == nullptr && earlier != nullptr) {
    refused_ = *earlier;
    refusal_ = "is the same file as a drawing of the design";
  }
  return refusal_ == nullptr;
}

bool Run::ConvertOne(std::size_t number, std::FILE* top, OutputFile* given) {
  // Copied: the walk grows while the drawing is converted.
  const std::string source = walk_->drawing(number).source;
  const std::string destination = walk_->drawing(number).destination;
  if (IsDesign()) messages_.Line(Messages::Shown(source).c_str());
  OpenedInput sheet;
  if (number > 0) {
    if (!OpenInput(source, messages_, &sheet)) return false;
    top = sheet.stream;
  }
  OutputFile* output =
      given != nullptr ? given : outputs_.Open(destination, number, false);
  if (output == nullptr) return false;
  PendingLibrary* library = nullptr;
  std::unique_ptr<SheetLibraryFiles> files;
  if (settings_.modern && given == nullptr) {
    library = StartLibrary(number, destination);
    if (!IsDesign()) {
      files =
          std::make_unique<SheetLibraryFiles>(*library->own, messages_, false);
    }
  }
  SheetRecords records(*walk_, number, IsDesign(), library, files.get());
  bool listens = IsDesign() || library != nullptr;
  Outcome outcome =
      ConvertDrawing({top, library_, *output, messages_, settings_, nickname_,
                      library != nullptr ? library->own.get() : nullptr,
                      listens ? &records : nullptr, buffers_});
  if (!Succeeded(outcome, given, source, destination)) return false;
  if (IsDesign()) messages_.Line("");
  return outputs_.Finished(output);
}

PendingLibrary* Run::StartLibrary(std::size_t drawing,
                                  const std::string& destination) {
  libraries_.resize(walk_->size());
  PendingLibrary* library = &libraries_[drawing];
  library->own = std::make_unique<SymbolCache>(destination, key_);
  return library;
}

// Whether the conversion went through and no sheet it met was refused;
// else everything is abandoned, then told.
bool Run::Succeeded(Outcome outcome, OutputFile* given,
                    const std::string& source, const std::string& destination) {
  bool failed = outcome.sourceError != 0 || library_.Error() != 0 ||
                outcome.writeError != 0;
  if (!failed && refusal_ == nullptr) return true;
  // A stream the caller gave is closed all the same, and checked.
  if (failed && given != nullptr && outcome.writeError == 0) {
    outcome.writeError = given->HandOver();
  }
  // Gone before the reasons, so that a full disk they share can take them.
  outputs_.Abandon();
  if (failed) {
    ReportFailures(outcome, library_.Error(), source, libraryName_, destination,
                   messages_);
  } else {
    messages_.AboutFile(refused_.c_str(), "impossible a creer", refusal_);
  }
  return false;
}

// Bottom up, so that each sheet's library is whole before the libraries
// of the drawings naming it take its symbols; each goes once the last of
// them has.
bool Run::WriteLibraries() {
  std::vector<std::vector<std::size_t>> sheetsOf = walk_->SheetsOf();
  libraries_.resize(sheetsOf.size());
  for (const std::vector<std::size_t>& sheets : sheetsOf) {
    for (std::size_t sheet : sheets) ++libraries_[sheet].parentsLeft;
  }
  for (std::size_t drawing : BottomUp(sheetsOf)) {
    if (!WriteLibrary(drawing)) return false;
    for (std::size_t sheet : sheetsOf[drawing]) {
      if (--libraries_[sheet].parentsLeft == 0) libraries_[sheet].whole.reset();
    }
  }
  return true;
}

bool Run::WriteLibrary(std::size_t drawing) {
  PendingLibrary& pending = libraries_[drawing];
  if (pending.sheetsAt.empty()) {
    pending.whole = std::move(pending.own);
  } else {
    pending.whole = std::make_unique<SymbolCache>(
        walk_->drawing(drawing).destination, key_);
    SheetLibraryFiles files(*pending.whole, messages_, true);
    const std::vector<SheetRecord>& records = walk_->drawing(drawing).records;
    std::size_t from = 0;
    for (std::size_t record = 0; record < records.size(); ++record) {
      std::size_t at = pending.sheetsAt[record];
      pending.whole->MergeSymbols(*pending.own, from, at);
      std::size_t sheet = records[record].drawing;
      if (sheet == DesignWalk::kNone) {
        files.Merge(records[record].text);
      } else {
        pending.whole->MergeSymbols(*libraries_[sheet].whole);
      }
      from = at;
    }
    pending.whole->MergeSymbols(*pending.own, from);
    pending.own.reset();
  }
  const std::string& name = pending.whole->fileName();
  OutputFile* output = outputs_.Open(name, drawing, true);
  if (output == nullptr) return false;
  Destination writer(*output, std::move(buffers_.writing));
  pending.whole->Write(writer);
  int error = writer.Flush();
  buffers_.writing = writer.TakeBuffer();
  if (error != 0) {
    outputs_.Abandon();
    messages_.AboutFile(name.c_str(), "impossible a ecrire",
                        std::strerror(error));
    return false;
  }
  return outputs_.Finished(output);
}

void Run::TellSummary() const {
  std::string summary =
      Counted(walk_->size(), "drawing converted", "drawings converted") + ", " +
      Counted(static_cast<std::size_t>(walk_->missingDrawings()),
              "sheet whose drawing is missing",
              "sheets whose drawing is missing") +
      ", " +
      Counted(messages_.MissingComponents(), "part the library lacks",
              "parts the library lacks");
  messages_.Warning("design", summary.c_str());
}

// Opens the inputs, refuses what may not be written, and converts.
int ConvertNamedFiles(const FileNames& names, Messages& messages,
                      const RunSettings& settings) {
  OpenedInput source, library;
  if (!OpenFound(names.source, messages, &source)) return -1;
  if (!OpenFound(names.library, messages, &library)) return -1;
  OutputSet outputs(messages, InputFiles{source.status, library.status});
  // The destination's refusal is told first, then its library's, both
  // before anything is opened.
  std::string cacheName =
      settings.modern ? CacheNameOf(names.destination) : std::string();
  if (outputs.Refuse(names.destination, cacheName)) return -1;
  if (settings.modern &&
      outputs.RefuseTable(LibraryTableOf(names.destination))) {
    return -1;
  }
  RunLibrary runLibrary(library.stream, settings);
  Run run(settings, messages, outputs, runLibrary);
  return run.Convert(names.source.name, source.stream, names.destination,
                     names.library.name, nullptr);
}

}  // namespace

int ConvertOpenFiles(const OpenFiles& files, std::FILE* messageStream,
                     const RunSettings& settings) {
  Messages messages(messageStream);
  RunSettings single = settings;
  single.recursive = false;
  int status;
  {
    OutputSet outputs(messages, InputFiles{});
    OutputFile* output = outputs.Give(files.destination, files.destinationName);
    RunLibrary library(files.library, single);
    Run run(single, messages, outputs, library);
    status = run.Convert(files.sourceName, files.source, files.destinationName,
                         files.libraryName, output);
  }
  std::fclose(files.source);
  std::fclose(files.library);
  bool shown = messages.Finish();
  return status == 0 && shown ? 0 : -1;
}

int ConvertFiles(const FileNames& names, const RunSettings& settings,
                 Messages& messages) {
  HandleSignals();
  int status = ConvertNamedFiles(names, messages, settings);
  bool shown = messages.Finish();
  return shown ? status : -1;
}

}  // namespace plancopy
