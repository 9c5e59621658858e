// Names as DOS meant them: a drawing copied from a DOS disk keeps the case
// it was given there, whatever case the sheets that name it use.
#pragma once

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

// The names of a folder that match `name` without regard to case, in the
// order they are listed; false, with errno set, when it cannot be listed.
bool ListMatches(const std::string& folder, const std::string& name,
                 std::vector<std::string>* matches);

}  // namespace plancopy
