#include "run/spellings.h"

#include <dirent.h>
#include <sys/stat.h>

#include <cerrno>
#include <cstring>

#include "text/last_error.h"

namespace plancopy {

namespace {

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c; }
char UpperAscii(char c) { return c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c; }

// `name` with each ASCII letter in the other case.
std::string OtherCase(const std::string& name) {
  std::string other = name;
  for (char& c : other) c = c == LowerAscii(c) ? UpperAscii(c) : LowerAscii(c);
  return other;
}

const char* ListedFolder(const std::string& folder) {
  return folder.empty() ? "." : folder.c_str();
}

// Every name `folder` lists; false, with errno set, when it cannot be
// listed.
bool ListFolder(const std::string& folder, std::set<std::string>* names) {
  DIR* listing = opendir(ListedFolder(folder));
  if (listing == nullptr) return false;
  errno = 0;
  while (const dirent* entry = readdir(listing)) names->insert(entry->d_name);
  int error = errno;
  closedir(listing);
  errno = error;
  return error == 0;
}

bool Exists(const std::string& name) {
  struct stat status;
  return stat(name.c_str(), &status) == 0;
}

// Keeps the matches in `folder` that are folders, or that are not; one
// that cannot be told (a loop of links, say) stays, so that its reading
// tells why.
void KeepKind(const std::string& folder, bool folders,
              std::vector<std::string>* matches) {
  std::vector<std::string> kept;
  for (std::string& match : *matches) {
    struct stat status;
    bool known = stat((folder + match).c_str(), &status) == 0;
    if (!known || S_ISDIR(status.st_mode) == folders) {
      kept.push_back(std::move(match));
    }
  }
  matches->swap(kept);
}

// The names of `folder` that match `name` without regard to case; false,
// with errno set, when it cannot be listed.
bool ListMatches(const std::string& folder, const std::string& name,
                 std::vector<std::string>* matches) {
  std::set<std::string> names;
  if (!ListFolder(folder, &names)) return false;
  for (const std::string& each : names) {
    if (SameWithoutCase(each, name)) matches->push_back(each);
  }
  return true;
}

// A part the path keeps as it is, since no folder lists it.
bool IsPlain(const std::string& part) {
  return part.empty() || part == "." || part == "..";
}

// Matches the part `part` of the path, which follows `found` (the parts
// matched so far, each with its slash), in that folder: a folder but for
// the `last` part, which is a file to read.
bool MatchPart(const std::string& part, bool last, FoundName* found) {
  std::string asSpelled = found->name + part;
  if (IsPlain(part) || Exists(asSpelled)) {
    found->name = asSpelled;
    return true;
  }
  if (errno != ENOENT) {
    found->error = LastError();
    return false;
  }
  std::vector<std::string> matches;
  if (!ListMatches(found->name, part, &matches)) {
    found->error = LastError();
    return false;
  }
  KeepKind(found->name, !last, &matches);
  if (matches.size() != 1) {
    found->error = matches.empty() ? ENOENT : EEXIST;
    for (const std::string& match : matches) {
      found->matches.push_back(found->name + match);
    }
    return false;
  }
  found->name += matches[0];
  found->respelled = true;
  return true;
}

}  // namespace

FoundName AsSpelled(const std::string& name, int error) {
  FoundName found;
  found.name = name;
  found.error = error;
  return found;
}

bool SameWithoutCase(const std::string& a, const std::string& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
  }
  return true;
}

FoundName FindWithoutCase(const std::string& name) {
  if (Exists(name)) return AsSpelled(name);
  FoundName found;
  std::size_t start = 0;
  if (!name.empty() && name[0] == '/') {
    found.name = "/";
    start = 1;
  }
  while (start <= name.size()) {
    std::size_t end = name.find('/', start);
    bool last = end == std::string::npos;
    if (last) end = name.size();
    if (!MatchPart(name.substr(start, end - start), last, &found)) {
      FoundName failed = AsSpelled(name, found.error);
      failed.matches = std::move(found.matches);
      return failed;
    }
    if (last) break;
    found.name += '/';
    start = end + 1;
  }
  return found;
}

std::string WithoutCase(const std::string& name) {
  std::string lowered = name;
  for (char& c : lowered) c = LowerAscii(c);
  return lowered;
}

bool FoldsCase(const std::string& folder) {
  std::set<std::string> names;
  if (!ListFolder(folder, &names)) return false;
  for (const std::string& name : names) {
    std::string other = OtherCase(name);
    if (other == name || names.count(other) > 0) continue;
    struct stat status;
    if (stat((folder + other).c_str(), &status) == 0) return true;
    if (errno == ENOENT) return false;
  }
  return false;
}

bool SameFileWithoutCase(const std::string& one, const std::string& other) {
  std::size_t start = 0;
  for (;;) {
    std::size_t end = one.find('/', start);
    if (end == std::string::npos) end = one.size();
    if (one.compare(start, end - start, other, start, end - start) != 0) {
      return FoldsCase(one.substr(0, start));
    }
    if (end == one.size()) return false;  // the same name
    start = end + 1;
  }
}

bool FolderListings::ListedAsSpelled(const std::string& folder,
                                     const std::string& name,
                                     std::string* listed) {
  auto known = listings_.find(folder);
  if (known != listings_.end() && known->second.count(name) > 0) return true;
  // Read again before telling: another run may have put the file there
  // since the folder was read.
  std::set<std::string> names;
  if (!ListFolder(folder, &names)) return true;
  known = listings_.insert_or_assign(folder, std::move(names)).first;
  if (known->second.count(name) > 0) return true;
  listed->clear();
  for (const std::string& each : known->second) {
    if (SameWithoutCase(each, name)) *listed = each;
  }
  return false;
}

std::string ReasonOf(const FoundName& found) {
  if (found.matches.empty()) return std::strerror(found.error);
  std::string reason = "matches";
  for (std::size_t i = 0; i < found.matches.size(); ++i) {
    reason += i == 0 ? " " : i + 1 == found.matches.size() ? " and " : ", ";
    reason += found.matches[i];
  }
  return reason + " without regard to case: name one of them";
}

}  // namespace plancopy
