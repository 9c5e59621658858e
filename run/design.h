// A design: a drawing and every drawing its sheets name, at any depth,
// each found when the conversion of the drawing naming it is done.
#pragma once

#include <sys/stat.h>

#include <cstddef>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "messages/messages.h"
#include "run/spellings.h"

namespace plancopy {

// A sheet record of a drawing, as the conversion met it, and the drawing
// this run converts for it, once decided.
struct SheetRecord {
  std::string text;  // its sheet file, as the record writes it
  std::size_t drawing;
};

// One drawing of a design and the destination it is converted into.
struct DesignDrawing {
  std::string source;
  std::string destination;
  struct stat status;  // the drawing's, which tells it apart
  std::vector<SheetRecord> records;
};

// Asked of each new drawing's destination before it joins the design:
// false when it is refused.
using DestinationCheck = std::function<bool(const DesignDrawing& drawing)>;

// The drawings depth first, in the order of their sheet records, each
// destination converted once, before the sheets it names, however many
// sheets name it. A sheet that lies outside the design's folders, that names a
// drawing the walk is below (a cycle) or the destination of one, or whose
// drawing does not exist, is told as a warning and converted no further; one
// whose drawing exists but cannot be reached ends the walk.
class DesignWalk {
 public:
  static constexpr std::size_t kNone = ~static_cast<std::size_t>(0);

  // The design of the drawing `top` (a name with its extension), converted
  // into `destination`; the top alone unless `followSheets`.
  DesignWalk(const std::string& top, const std::string& destination,
             bool followSheets, Messages& messages, DestinationCheck check);

  // The next drawing to convert; false when none is left, a destination
  // was refused or a drawing cannot be reached. The sheets of the drawings
  // converted so far are decided here, between two conversions.
  bool Next(std::size_t* drawing);
  const DesignDrawing& drawing(std::size_t number) const {
    return drawings_[number];
  }
  std::size_t size() const { return drawings_.size(); }

  // A sheet record of `drawing`, met while it is converted.
  void Record(std::size_t drawing, const std::string& sheetText);

  bool refused() const { return refused_; }
  // A sheet's drawing that exists but cannot be reached (a folder the user
  // may not search, a loop of links...), and why: the design cannot be
  // converted whole. Its name is empty when there is none.
  const std::string& unreachable() const { return unreachable_; }
  const std::string& unreachableReason() const { return unreachableReason_; }
  int missingDrawings() const { return missingDrawings_; }
  // The drawings each drawing's sheets name, in the order of its records.
  std::vector<std::vector<std::size_t>> SheetsOf() const;
  // The statuses of the drawings found so far, which no destination may be.
  const std::vector<struct stat>& statuses() const { return statuses_; }

 private:
  // Where the walk is: a drawing and the next of its records to decide.
  struct Step {
    std::size_t drawing;
    std::size_t record;
  };

  std::size_t Decide(std::size_t parent, const std::string& sheetText);
  std::size_t List(DesignDrawing drawing);
  void Descend(std::size_t drawing);
  void Ascend();
  void CountAbove(std::size_t drawing, int step);
  bool IsDrawingAbove(const std::string& source,
                      const struct stat& status) const;
  bool IsDestinationAbove(const std::string& destination) const;
  std::size_t Listed(const DesignDrawing& sheet) const;
  void TellRespelled(const std::string& sheetText, const std::string& found);
  void Tell(const std::string& name, const std::string& what,
            std::size_t parent) const;

  bool followSheets_;
  Messages& messages_;
  DestinationCheck check_;
  std::vector<DesignDrawing> drawings_;
  std::vector<struct stat> statuses_;
  // The drawings by their destinations' names without case: on a file
  // system that knows no case, two spellings are one file.
  std::multimap<std::string, std::size_t> byDestination_;
  using FileKey = std::pair<dev_t, ino_t>;
  std::vector<Step> path_;  // the top, down to the drawing being decided
  // What the drawings on the path are, by file, and their destinations, by
  // name and, where one exists, by file: looked up, not searched, so that
  // a deep chain costs no more for each level.
  std::map<FileKey, int> drawingsAbove_;
  // Their names too, without case and as spelled: a file system may give a
  // file another inode number under each spelling.
  std::map<std::string, std::map<std::string, int>> sourcesAbove_;
  std::map<std::string, int> destinationNamesAbove_;
  std::map<FileKey, int> destinationFilesAbove_;
  // By drawing: its destination's file, when it existed as it was found.
  std::vector<std::optional<FileKey>> destinationFile_;
  bool started_ = false;
  bool refused_ = false;
  std::string unreachable_;
  std::string unreachableReason_;
  std::set<std::string> respelled_;  // the drawings found so, told once
  int missingDrawings_ = 0;
};

// The drawing of a sheet: `sheetFile` (a destination's name, as a sheet
// names it, relative to `sourceFolder`) without its ".sch", with ".aex", or
// ".AEX" when only that one exists, or else as its folders spell it
// without regard to case (see FindWithoutCase).
FoundName DrawingOfSheet(const std::string& sourceFolder,
                         const std::string& sheetFile);

// Whether two drawings of a design are one file, by its inode number or,
// where a file system knows no case, by its name.
bool IsSameDrawing(const DesignDrawing& one, const DesignDrawing& other);

// Whether a sheet's file stays below the folder it is named from: neither
// absolute nor climbing out through "..".
bool LiesBelow(const std::string& sheetFile);

}  // namespace plancopy
