#include "run/design.h"

#include <cerrno>
#include <cstring>

#include "records/sheet.h"
#include "run/paths.h"

namespace plancopy {

namespace {

// Two names of one file, as a design tells its destinations apart: the same
// name, or two names of one existing file.
bool IsSameDestination(const std::string& one, const std::string& other) {
  if (one == other) return true;
  struct stat first, second;
  return stat(one.c_str(), &first) == 0 && stat(other.c_str(), &second) == 0 &&
         IsSameFile(first, second);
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
  if (stat(top.c_str(), &first.status) != 0) first.status = {};
  List(std::move(first));
}

void DesignWalk::Record(std::size_t drawing, const std::string& sheetText) {
  if (followSheets_) drawings_[drawing].records.push_back({sheetText, kNone});
}

// Depth first without recursion: a chain of sheets may be deep. The top
// comes first; each drawing found is handed out at once, and its own
// records are decided when it has been converted, before its parent's
// next one.
bool DesignWalk::Next(std::size_t* drawing) {
  if (!started_) {
    started_ = true;
    path_.push_back({0, 0});
    *drawing = 0;
    return true;
  }
  while (!refused_ && !path_.empty()) {
    Step& step = path_.back();
    std::vector<SheetRecord>& records = drawings_[step.drawing].records;
    if (step.record == records.size()) {
      path_.pop_back();
      continue;
    }
    std::size_t parent = step.drawing;
    std::size_t record = step.record++;
    std::size_t size = drawings_.size();
    const std::string text = records[record].text;  // Decide may move it
    std::size_t sheet = Decide(parent, text);
    drawings_[parent].records[record].drawing = sheet;
    if (sheet != kNone && sheet == size) {
      path_.push_back({sheet, 0});
      *drawing = sheet;
      return true;
    }
  }
  return false;
}

std::size_t DesignWalk::List(DesignDrawing drawing) {
  std::size_t number = drawings_.size();
  byFile_[{drawing.status.st_dev, drawing.status.st_ino}] = number;
  statuses_.push_back(drawing.status);
  drawings_.push_back(std::move(drawing));
  return number;
}

std::size_t DesignWalk::Decide(std::size_t parent,
                               const std::string& sheetText) {
  std::string file = SheetFileOf(sheetText);
  if (file.empty()) return kNone;
  if (!LiesBelow(file)) {
    Tell(file, "lies outside the design's folder: not converted", parent);
    return kNone;
  }
  DesignDrawing sheet;
  sheet.source =
      NormalPath(DrawingOfSheet(FolderOf(drawings_[parent].source), file));
  sheet.destination =
      NormalPath(FolderOf(drawings_[parent].destination) + file);
  if (stat(sheet.source.c_str(), &sheet.status) != 0) {
    if (errno != ENOENT && errno != ENOTDIR) {
      unreachable_ = sheet.source;
      unreachableError_ = errno;
      refused_ = true;
      return kNone;
    }
    ++missingDrawings_;
    Tell(sheet.source, std::strerror(errno), parent);
    return kNone;
  }
  if (IsDrawingAbove(sheet.status)) {
    Tell(sheet.destination,
         "names a drawing converted above it: not converted again", parent);
    return kNone;
  }
  if (IsDestinationAbove(sheet.destination)) {
    Tell(sheet.destination,
         "is the destination of a drawing above it: not converted", parent);
    return kNone;
  }
  std::size_t listed = Listed(sheet.status);
  if (listed != kNone) return listed;
  if (!check_(sheet)) {
    refused_ = true;
    return kNone;
  }
  return List(std::move(sheet));
}

bool DesignWalk::IsDrawingAbove(const struct stat& status) const {
  for (const Step& step : path_) {
    if (IsSameFile(drawings_[step.drawing].status, status)) return true;
  }
  return false;
}

bool DesignWalk::IsDestinationAbove(const std::string& destination) const {
  for (const Step& step : path_) {
    if (IsSameDestination(drawings_[step.drawing].destination, destination)) {
      return true;
    }
  }
  return false;
}

std::size_t DesignWalk::Listed(const struct stat& status) const {
  auto found = byFile_.find({status.st_dev, status.st_ino});
  return found == byFile_.end() ? kNone : found->second;
}

void DesignWalk::Tell(const std::string& name, const std::string& what,
                      std::size_t parent) const {
  // The names come from the drawings.
  std::string reason = what + ", named by a sheet of " +
                       Messages::Shown(drawings_[parent].source);
  messages_.Warning(name.c_str(), reason.c_str());
}

std::vector<std::vector<std::size_t>> DesignWalk::SheetsOf() const {
  std::vector<std::vector<std::size_t>> sheets(drawings_.size());
  for (std::size_t number = 0; number < drawings_.size(); ++number) {
    for (const SheetRecord& record : drawings_[number].records) {
      if (record.drawing != kNone) sheets[number].push_back(record.drawing);
    }
  }
  return sheets;
}

std::string DrawingOfSheet(const std::string& sourceFolder,
                           const std::string& sheetFile) {
  std::string base = sourceFolder + sheetFile.substr(0, sheetFile.size() - 4);
  std::string name = base + ".aex";
  std::string capitals = base + ".AEX";
  struct stat status;
  if (stat(name.c_str(), &status) != 0 &&
      stat(capitals.c_str(), &status) == 0) {
    return capitals;
  }
  return name;
}

bool LiesBelow(const std::string& sheetFile) {
  if (sheetFile.empty() || sheetFile[0] == '/') return false;
  std::size_t start = 0;
  while (start <= sheetFile.size()) {
    std::size_t end = sheetFile.find('/', start);
    if (end == std::string::npos) end = sheetFile.size();
    if (sheetFile.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return true;
}

}  // namespace plancopy
