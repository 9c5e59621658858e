// A design: a drawing and every drawing its sheets name, at any depth,
// each found when the conversion of a drawing meets its sheet record.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "messages/messages.h"

namespace plancopy {

// One drawing of a design and the destination it is converted into.
struct DesignDrawing {
  std::string source;
  std::string destination;
  struct stat status;  // the drawing's, which tells it apart
  // The drawings its sheets name that this run converts, each once for
  // each sheet naming it.
  std::vector<std::size_t> sheets;
};

// Asked of each new drawing's destination before it joins the design:
// false, after telling why, when it is refused.
using DestinationCheck = std::function<bool(const DesignDrawing& drawing)>;

// The drawings in the order they are met: the top first, then each
// drawing's sheets in the order of its records, after it, each drawing
// once however many sheets name it. A sheet that lies outside the design's
// folders, that names a drawing that names it (at any depth) or the
// destination of such a drawing, or whose drawing does not exist, is told
// as a warning and converted no further.
class DesignWalk {
 public:
  static constexpr std::size_t kNone = ~static_cast<std::size_t>(0);

  // The design of the drawing `top` (a name with its extension), converted
  // into `destination`; the top alone unless `followSheets`.
  DesignWalk(const std::string& top, const std::string& destination,
             bool followSheets, Messages& messages, DestinationCheck check);

  // The next drawing to convert; false when every drawing met is.
  bool Next(std::size_t* drawing);
  const DesignDrawing& drawing(std::size_t number) const {
    return drawings_[number];
  }
  std::size_t size() const { return drawings_.size(); }

  // A sheet of drawing `parent` naming `sheetText`, as its record writes
  // it. Returns the drawing this run converts for it, or kNone.
  std::size_t Meet(std::size_t parent, const std::string& sheetText);

  // Whether a destination was refused: the run converts nothing then.
  bool refused() const { return refused_; }
  int missingDrawings() const { return missingDrawings_; }
  // The sheets of each drawing, by drawing.
  std::vector<std::vector<std::size_t>> SheetsOf() const;
  // The statuses of the drawings met so far, which no destination may be.
  const std::vector<struct stat>& statuses() const { return statuses_; }

 private:
  std::size_t List(DesignDrawing drawing);
  // Whether `from` names `to` through its sheets, at any depth, or is it.
  bool Reaches(std::size_t from, std::size_t to) const;
  std::size_t Listed(const struct stat& status) const;
  void Tell(const std::string& name, const std::string& what,
            std::size_t parent) const;

  bool followSheets_;
  Messages& messages_;
  DestinationCheck check_;
  std::vector<DesignDrawing> drawings_;
  std::vector<struct stat> statuses_;
  std::map<std::pair<dev_t, ino_t>, std::size_t> byFile_;
  std::map<std::string, std::size_t> byDestination_;  // by TargetIdentity
  std::size_t next_ = 0;
  bool refused_ = false;
  int missingDrawings_ = 0;
};

// The name of a sheet's drawing: `sheetFile` (a destination's name, as a
// sheet names it, relative to `sourceFolder`) without its ".sch", with
// ".aex", or ".AEX" when only that one exists.
std::string DrawingOfSheet(const std::string& sourceFolder,
                           const std::string& sheetFile);

// Whether a sheet's file stays below the folder it is named from: neither
// absolute nor climbing out through "..".
bool LiesBelow(const std::string& sheetFile);

}  // namespace plancopy
