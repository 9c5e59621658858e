#include "run/design.h"

#include <cerrno>
#include <cstring>

#include "records/sheet.h"
#include "run/paths.h"

namespace plancopy {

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

bool DesignWalk::Next(std::size_t* drawing) {
  if (refused_ || next_ >= drawings_.size()) return false;
  *drawing = next_++;
  return true;
}

std::size_t DesignWalk::List(DesignDrawing drawing) {
  std::size_t number = drawings_.size();
  byFile_[{drawing.status.st_dev, drawing.status.st_ino}] = number;
  byDestination_[TargetIdentity(drawing.destination)] = number;
  statuses_.push_back(drawing.status);
  drawings_.push_back(std::move(drawing));
  return number;
}

std::size_t DesignWalk::Meet(std::size_t parent, const std::string& sheetText) {
  if (!followSheets_ || refused_) return kNone;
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
    ++missingDrawings_;
    Tell(sheet.source, std::strerror(errno), parent);
    return kNone;
  }
  std::size_t listed = Listed(sheet.status);
  if (listed != kNone) {
    if (Reaches(listed, parent)) {
      Tell(sheet.destination,
           "names a drawing converted above it: not converted again", parent);
      return kNone;
    }
    drawings_[parent].sheets.push_back(listed);
    return listed;
  }
  auto owner = byDestination_.find(TargetIdentity(sheet.destination));
  if (owner != byDestination_.end() && Reaches(owner->second, parent)) {
    Tell(sheet.destination,
         "is the destination of a drawing above it: not converted", parent);
    return kNone;
  }
  if (!check_(sheet)) {
    refused_ = true;
    return kNone;
  }
  std::size_t number = List(std::move(sheet));
  drawings_[parent].sheets.push_back(number);
  return number;
}

bool DesignWalk::Reaches(std::size_t from, std::size_t to) const {
  std::vector<bool> seen(drawings_.size(), false);
  std::vector<std::size_t> pending = {from};
  seen[from] = true;
  while (!pending.empty()) {
    std::size_t drawing = pending.back();
    pending.pop_back();
    if (drawing == to) return true;
    for (std::size_t sheet : drawings_[drawing].sheets) {
      if (!seen[sheet]) {
        seen[sheet] = true;
        pending.push_back(sheet);
      }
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
  messages_.Warning(Messages::Shown(name).c_str(), reason.c_str());
}

std::vector<std::vector<std::size_t>> DesignWalk::SheetsOf() const {
  std::vector<std::vector<std::size_t>> sheets;
  for (const DesignDrawing& drawing : drawings_) {
    sheets.push_back(drawing.sheets);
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
