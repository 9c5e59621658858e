/*
 * Walks from a top drawing through the files its sheets name and lists each drawing once, a
 * drawing after those below it. The walk is a recursion: Visit reads a drawing's sheets through
 * the caller's reader, and VisitSheet turns each one into a source and a destination, then skips
 * it, reuses a listed drawing or visits it. Two records steer it: the chain of drawings still
 * open, which stops cycles, and the finished list, which stops repeats. A sheet that is skipped
 * leaves the search going; a drawing that cannot be read ends it.
 */
#include "run/design.h"

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "records/sheet.h"

namespace plancopy {

namespace {

// Keeps the final slash, so a file name can be appended directly: "a/b.aex" gives "a/", and
// "b.aex" gives an empty text.
std::string FolderOf(const std::string& path) {
  std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? "" : path.substr(0, slash + 1);
}

bool IsSameFile(const struct stat& one, const struct stat& other) {
  return one.st_dev == other.st_dev && one.st_ino == other.st_ino;
}

// Equal names match before any stat, because a destination may not exist yet; otherwise stat
// follows links, so two names of one existing file match too.
bool IsSameTarget(const std::string& one, const std::string& other) {
  if (one == other) return true;
  struct stat first, second;
  return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
         IsSameFile(first, second);
}

// The search, one drawing at a time, depth first.
class DesignSearch {
 public:
  DesignSearch(const SheetReader& readSheets, Messages& messages,
               std::vector<PlannedDrawing>* drawings, DesignCounts* counts)
      : readSheets_(readSheets),
        messages_(messages),
        drawings_(*drawings),
        counts_(*counts) {}

  // Searches below `drawing`, then lists it. False when a drawing could not
  // be read.
  bool Visit(PlannedDrawing drawing) {
    std::vector<std::string> sheets;
    if (!readSheets_(drawing.source, &sheets)) return false;
    // Must precede the loop, so that a sheet naming this very drawing is caught as a cycle. The
    // copy lacks the sheet destinations, which are gathered in `drawing` and listed with it.
    above_.push_back(drawing);
    for (const std::string& text : sheets) {
      if (!VisitSheet(drawing, SheetFileOf(text))) return false;
    }
    above_.pop_back();
    drawings_.push_back(drawing);
    return true;
  }

 private:
  bool VisitSheet(PlannedDrawing& parent, const std::string& file) {
    if (file.empty()) return true;
    if (!LiesBelow(file)) {
      Tell(file, "lies outside the design's folder: not converted", parent);
      return true;
    }
    PlannedDrawing sheet;
    sheet.source = NormalPath(DrawingOfSheet(FolderOf(parent.source), file));
    sheet.destination = NormalPath(FolderOf(parent.destination) + file);
    // A missing drawing is counted and told, but true is returned, so the parent's other sheets
    // are still searched.
    if (stat(sheet.source.c_str(), &sheet.status) != 0) {
      ++counts_.missingDrawings;
      Tell(sheet.source, std::strerror(errno), parent);
      return true;
    }
    if (IsDrawingAbove(sheet)) {
      Tell(sheet.destination,
           "names a drawing converted above it: not converted again", parent);
      return true;
    }
    if (IsDestinationAbove(sheet)) {
      Tell(sheet.destination,
           "is the destination of a drawing above it: not converted", parent);
      return true;
    }
    const PlannedDrawing* listed = Listed(sheet);
    if (listed == nullptr) {
      if (!Visit(sheet)) return false;
      // A successful Visit appends its own drawing last, after all those below it, so the back of
      // the list is this sheet's.
      listed = &drawings_.back();
    }
    // The listed destination may differ from this sheet's own: a drawing reached by two names is
    // converted once, to the destination found first. It is copied at once, as the pointer into
    // the vector may not outlast the next addition.
    parent.sheetDestinations.push_back(listed->destination);
    return true;
  }

  // A drawing being searched above, or its destination: a cycle.
  bool IsDrawingAbove(const PlannedDrawing& sheet) const {
    for (const PlannedDrawing& drawing : above_) {
      if (IsSameFile(drawing.status, sheet.status)) return true;
    }
    return false;
  }
  bool IsDestinationAbove(const PlannedDrawing& sheet) const {
    for (const PlannedDrawing& drawing : above_) {
      if (IsSameTarget(drawing.destination, sheet.destination)) return true;
    }
    return false;
  }

  const PlannedDrawing* Listed(const PlannedDrawing& sheet) const {
    for (const PlannedDrawing& drawing : drawings_) {
      if (IsSameFile(drawing.status, sheet.status)) return &drawing;
    }
    return nullptr;
  }

  void Tell(const std::string& name, const std::string& what,
            const PlannedDrawing& parent) const {
    // The names come from the drawings.
    std::string reason =
        what + ", named by a sheet of " + Messages::Shown(parent.source);
    messages_.Warning(Messages::Shown(name).c_str(), reason.c_str());
  }

  const SheetReader& readSheets_;
  Messages& messages_;
  std::vector<PlannedDrawing>& drawings_;
  DesignCounts& counts_;
  // Copies, used for their status and destination; after a failed read they stay, as the whole
  // search ends.
  std::vector<PlannedDrawing> above_;  // the drawings being searched
};

}  // namespace

bool FindDesign(const std::string& top, const std::string& destination,
                const SheetReader& readSheets, Messages& messages,
                std::vector<PlannedDrawing>* drawings, DesignCounts* counts) {
  PlannedDrawing first;
  first.source = top;
  first.destination = destination;
  // A zeroed status keeps the later comparisons from reading unset fields.
  if (stat(top.c_str(), &first.status) != 0) first.status = {};
  DesignSearch search(readSheets, messages, drawings, counts);
  return search.Visit(first);
}

std::string DrawingOfSheet(const std::string& sourceFolder,
                           const std::string& sheetFile) {
  // Drops the four characters of ".sch", with which a non-empty SheetFileOf result ends: "boards/"
  // and "IO/UART.sch" give "boards/IO/UART.aex".
  std::string base = sourceFolder + sheetFile.substr(0, sheetFile.size() - 4);
  std::string name = base + ".aex";
  std::string capitals = base + ".AEX";
  struct stat status;
  if (stat(name.c_str(), &status) != 0 &&
      stat(capitals.c_str(), &status) == 0) {
    return capitals;
  }
  // Also returned when neither file exists, so the caller's stat fails and its message gives the
  // lower-case name.
  return name;
}

std::string NormalPath(const std::string& path) {
  return std::filesystem::path(path).lexically_normal().string();
}

bool LiesBelow(const std::string& sheetFile) {
  if (sheetFile.empty() || sheetFile[0] == '/') return false;
  std::size_t start = 0;
  while (start <= sheetFile.size()) {
    std::size_t end = sheetFile.find('/', start);
    if (end == std::string::npos) end = sheetFile.size();
    // Compares whole components, so "..a/b.sch" passes while "a/../b.sch" does not.
    if (sheetFile.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace plancopy
