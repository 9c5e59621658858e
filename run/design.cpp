/*
 * Walks the tree of drawings that a top drawing's sheets name, and settles for each sheet record
 * which drawing, if any, is to be converted for it. Next hands out a number, the caller converts
 * that drawing and reports its sheets through Record, and the following call of Next decides those
 * records. path_ is the stack of the walk, and the counting maps mirror it so that cycles are
 * found by lookup. List grows drawings_, statuses_ and destinationFile_ together, so one number
 * indexes all three.
 */
#include "run/design.h"

#include <cerrno>
#include <cstring>

#include "records/sheet.h"
#include "run/paths.h"
#include "run/spellings.h"

namespace plancopy {

namespace {

// Erases a key whose count returns to 0, so that finding a key means it is on the path. A key
// counted twice stays until its second removal.
template <typename Key>
void Count(std::map<Key, int>& counts, const Key& key, int step) {
  if ((counts[key] += step) == 0) counts.erase(key);
}

}  // namespace

DesignWalk::DesignWalk(const std::string& top, const std::string& destination,
                       bool followSheets, Messages& messages,
                       DestinationCheck check)
    : followSheets_(followSheets),
      messages_(messages),
      check_(std::move(check)) {
  DesignDrawing first;
  first.source = top;
  first.destination = destination;
  // After a failed stat the status is zeroed, because CountAbove reads its device and inode
  // numbers all the same.
  if (stat(top.c_str(), &first.status) != 0) first.status = {};
  List(std::move(first));
}

void DesignWalk::Record(std::size_t drawing, const std::string& sheetText) {
  // The record stays at kNone until Next decides it. Without followSheets none is kept, so the
  // second call of Next finds the top exhausted and ends the walk.
  if (followSheets_) drawings_[drawing].records.push_back({sheetText, kNone});
}

// Depth first without recursion: a chain of sheets may be deep. The top
// comes first; each drawing found is handed out at once, and its own
// records are decided when it has been converted, before its parent's
// next one.
bool DesignWalk::Next(std::size_t* drawing) {
  if (!started_) {
    started_ = true;
    Descend(0);
    *drawing = 0;
    return true;
  }
  while (!refused_ && !path_.empty()) {
    Step& step = path_.back();
    std::vector<SheetRecord>& records = drawings_[step.drawing].records;
    if (step.record == records.size()) {
      Ascend();
      continue;
    }
    std::size_t parent = step.drawing;
    // Steps past the record before deciding it. Decide may grow drawings_ and so leave `records`
    // dangling, which is why the result is stored through a fresh index.
    std::size_t record = step.record++;
    std::size_t size = drawings_.size();
    const std::string text = records[record].text;  // Decide may move it
    std::size_t sheet = Decide(parent, text);
    drawings_[parent].records[record].drawing = sheet;
    // Only a number equal to the old size is a new drawing. With 3 drawings listed, 3 was just
    // added and is handed out, while 1 was listed before and is linked without being converted
    // again.
    if (sheet != kNone && sheet == size) {
      Descend(sheet);
      *drawing = sheet;
      return true;
    }
  }
  return false;
}

// A destination is told apart by its name and, where it exists, by its
// file: nothing the run writes exists before the commit.
std::size_t DesignWalk::List(DesignDrawing drawing) {
  std::size_t number = drawings_.size();
  byDestination_.emplace(WithoutCase(drawing.destination), number);
  struct stat destination;
  destinationFile_.push_back(stat(drawing.destination.c_str(), &destination) ==
                                     0
                                 ? std::optional<FileKey>(FileKey{
                                       destination.st_dev, destination.st_ino})
                                 : std::nullopt);
  // The status is copied before the next line moves the drawing away.
  statuses_.push_back(drawing.status);
  drawings_.push_back(std::move(drawing));
  return number;
}

// Returns kNone both for a sheet that is passed over and for a refusal; refused_ tells them apart.
// The tests against the path come before Listed, since a drawing on the path is listed too and
// would otherwise be linked as a plain repeat, closing a cycle in SheetsOf.
std::size_t DesignWalk::Decide(std::size_t parent,
                               const std::string& sheetText) {
  std::string file = SheetFileOf(sheetText);
  if (file.empty()) return kNone;
  if (!LiesBelow(file)) {
    Tell(file, "lies outside the design's folder: not converted", parent);
    return kNone;
  }
  DesignDrawing sheet;
  // The sheet is resolved against both of its parent's folders: from in/a.aex converted into
  // out/a.sch, the sheet sub/b.sch reads in/sub/b.aex and writes out/sub/b.sch.
  FoundName found = DrawingOfSheet(FolderOf(drawings_[parent].source), file);
  sheet.source = NormalPath(found.name);
  sheet.destination =
      NormalPath(FolderOf(drawings_[parent].destination) + file);
  // Fills the status that the tests below compare. A file gone since the lookup is treated like
  // one that was not found.
  if (found.error == 0 && stat(sheet.source.c_str(), &sheet.status) != 0) {
    found.error = errno;
  }
  if (found.error == ENOENT || found.error == ENOTDIR) {
    ++missingDrawings_;
    Tell(sheet.source, std::strerror(found.error), parent);
    return kNone;
  }
  if (found.error != 0) {
    unreachable_ = sheet.source;
    unreachableReason_ = ReasonOf(found);
    refused_ = true;
    return kNone;
  }
  if (found.respelled) TellRespelled(sheetText, sheet.source);
  if (IsDrawingAbove(sheet.source, sheet.status)) {
    Tell(sheet.destination,
         "names a drawing converted above it: not converted again", parent);
    return kNone;
  }
  if (IsDestinationAbove(sheet.destination)) {
    Tell(sheet.destination,
         "is the destination of a drawing above it: not converted", parent);
    return kNone;
  }
  std::size_t listed = Listed(sheet);
  if (listed != kNone) return listed;
  // Asked only after Listed found nothing, so a destination shared by several sheets is not
  // checked again.
  if (!check_(sheet)) {
    refused_ = true;
    return kNone;
  }
  return List(std::move(sheet));
}

bool IsSameDrawing(const DesignDrawing& one, const DesignDrawing& other) {
  if (IsSameFile(one.status, other.status) || one.source == other.source) {
    return true;
  }
  // Equal names without case are not enough: where case counts, A.aex and a.aex can be two files.
  return SameWithoutCase(one.source, other.source) &&
         SameFileWithoutCase(one.source, other.source);
}

void DesignWalk::Descend(std::size_t drawing) {
  path_.push_back({drawing, 0});
  CountAbove(drawing, 1);
}

void DesignWalk::Ascend() {
  // Must come before the pop, which drops the number it reads.
  CountAbove(path_.back().drawing, -1);
  path_.pop_back();
}

// Counts `drawing` onto the path (`step` 1) or off it (-1).
void DesignWalk::CountAbove(std::size_t drawing, int step) {
  // Uses the status and destination file kept by List, not a new stat, so that the step off the
  // path removes the very keys that the step onto it added.
  const DesignDrawing& listed = drawings_[drawing];
  Count(drawingsAbove_, FileKey{listed.status.st_dev, listed.status.st_ino},
        step);
  const std::string folded = WithoutCase(listed.source);
  std::map<std::string, int>& spellings = sourcesAbove_[folded];
  Count(spellings, listed.source, step);
  if (spellings.empty()) sourcesAbove_.erase(folded);
  Count(destinationNamesAbove_, listed.destination, step);
  if (destinationFile_[drawing]) {
    Count(destinationFilesAbove_, *destinationFile_[drawing], step);
  }
}

bool DesignWalk::IsDrawingAbove(const std::string& source,
                                const struct stat& status) const {
  if (drawingsAbove_.count({status.st_dev, status.st_ino}) > 0) return true;
  auto spellings = sourcesAbove_.find(WithoutCase(source));
  if (spellings == sourcesAbove_.end()) return false;
  for (const auto& spelled : spellings->second) {
    if (spelled.first != source && SameFileWithoutCase(spelled.first, source)) {
      return true;
    }
  }
  return false;
}

// The same name, or another name of an existing destination above.
bool DesignWalk::IsDestinationAbove(const std::string& destination) const {
  if (destinationNamesAbove_.count(destination) > 0) return true;
  struct stat status;
  return stat(destination.c_str(), &status) == 0 &&
         destinationFilesAbove_.count({status.st_dev, status.st_ino}) > 0;
}

// Sheets are told apart by the file they write: two names of one drawing
// each get theirs.
std::size_t DesignWalk::Listed(const DesignDrawing& sheet) const {
  const std::string& destination = sheet.destination;
  auto spellings = byDestination_.equal_range(WithoutCase(destination));
  // The exact spelling is sought through the whole range first, so that with A.sch and a.sch both
  // listed, each finds its own entry.
  for (auto listed = spellings.first; listed != spellings.second; ++listed) {
    if (drawings_[listed->second].destination == destination) {
      return listed->second;
    }
  }
  // Another spelling of the same file, from the same drawing, is the same
  // sheet; from another drawing, its destination is refused.
  for (auto listed = spellings.first; listed != spellings.second; ++listed) {
    const DesignDrawing& drawing = drawings_[listed->second];
    if (SameFileWithoutCase(drawing.destination, destination) &&
        IsSameDrawing(drawing, sheet)) {
      return listed->second;
    }
  }
  return kNone;
}

// Once for each name: many sheets may name one drawing.
void DesignWalk::TellRespelled(const std::string& sheetText,
                               const std::string& found) {
  // Keyed by the drawing found, so another sheet text leading to it stays silent too.
  if (!respelled_.insert(found).second) return;
  messages_.Notice("'" + Messages::Shown(sheetText) + "' read as " +
                   Messages::Shown(found));
}

void DesignWalk::Tell(const std::string& name, const std::string& what,
                      std::size_t parent) const {
  // The names come from the drawings.
  std::string reason = what + ", named by a sheet of " +
                       Messages::Shown(drawings_[parent].source);
  messages_.Warning(name.c_str(), reason.c_str());
}

// Indexed by drawing number. A drawing named by two records appears twice, and records left at
// kNone are skipped.
std::vector<std::vector<std::size_t>> DesignWalk::SheetsOf() const {
  std::vector<std::vector<std::size_t>> sheets(drawings_.size());
  for (std::size_t number = 0; number < drawings_.size(); ++number) {
    for (const SheetRecord& record : drawings_[number].records) {
      if (record.drawing != kNone) sheets[number].push_back(record.drawing);
    }
  }
  return sheets;
}

FoundName DrawingOfSheet(const std::string& sourceFolder,
                         const std::string& sheetFile) {
  // Takes off the last four characters, so the name must end in its extension: sub/b.sch becomes
  // sub/b.
  std::string base = sourceFolder + sheetFile.substr(0, sheetFile.size() - 4);
  std::string name = base + ".aex";
  std::string capitals = base + ".AEX";
  struct stat status;
  if (stat(name.c_str(), &status) == 0) return AsSpelled(name);
  // Kept now because the next stat may overwrite errno. An error other than absence is returned
  // instead of searching on.
  int error = errno;
  if (stat(capitals.c_str(), &status) == 0) return AsSpelled(capitals);
  if (error != ENOENT && error != ENOTDIR) return AsSpelled(name, error);
  return FindWithoutCase(name);
}

bool LiesBelow(const std::string& sheetFile) {
  if (sheetFile.empty() || sheetFile[0] == '/') return false;
  std::size_t start = 0;
  while (start <= sheetFile.size()) {
    std::size_t end = sheetFile.find('/', start);
    if (end == std::string::npos) end = sheetFile.size();
    // Compares whole components: a/../b is refused at its second one, though it would come back
    // inside, while a..b passes.
    if (sheetFile.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace plancopy
