// Names as DOS meant them: a drawing copied from a DOS disk keeps the case
// it was given there, whatever case the sheets that name it use.
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

namespace plancopy {

// A file to read, as it was found.
struct FoundName {
  std::string name;  // as found; as it was asked for when nothing was
  // Found only by matching the parts of its path without regard to case.
  bool respelled = false;
  int error = 0;  // why it was not found: ENOENT when nothing matches
  // More than one name of a folder matched one part: an error of its own.
  std::vector<std::string> matches;
};

// `name`, taken as it is spelled, and why it cannot be read (0 for none).
FoundName AsSpelled(const std::string& name, int error = 0);

// `name` when it exists as spelled; otherwise each part of its path that
// does not exist is matched, without regard to the case of ASCII letters,
// against the names its folder lists. One match is taken; several, or a
// folder that cannot be listed, are errors.
FoundName FindWithoutCase(const std::string& name);

// Whether `a` and `b` are the same name without regard to the case of
// ASCII letters (DOS knew no other).
bool SameWithoutCase(const std::string& a, const std::string& b);

// What a FoundName in error says: the error's reason, or the matches.
std::string ReasonOf(const FoundName& found);

// `name` with its ASCII capitals made small: the same for every spelling
// DOS took as one.
std::string WithoutCase(const std::string& name);

// Whether the file system of `folder` (with its final "/", empty for the
// current one) finds a name in any case, as FAT does: a name it lists is
// looked for in the other case. False when it cannot tell.
bool FoldsCase(const std::string& folder);

// Whether `one` and `other`, which differ only in case, are one file: the
// file system of the folder where they first differ finds a name in any
// case (see FoldsCase). Where it gives a file another inode number under
// each spelling (a FUSE mount may), only this tells.
bool SameFileWithoutCase(const std::string& one, const std::string& other);

// The names folders list, each folder read once: whether an existing file
// is listed as it was named, or the file system found it for another
// spelling (FAT finds TOP.SCH for top.sch).
class FolderListings {
 public:
  // Whether `name` (in `folder`) is listed under that very name; else, in
  // `listed`, the name it matches without regard to case, empty for none.
  // True when the folder cannot be listed: nothing tells otherwise.
  bool ListedAsSpelled(const std::string& folder, const std::string& name,
                       std::string* listed);

 private:
  std::map<std::string, std::set<std::string>> listings_;
};

}  // namespace plancopy
