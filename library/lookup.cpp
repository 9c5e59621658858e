// The size lookup reads the library forward at most once per run. Every
// name line passed on the way is remembered with the size line that follows
// it, so each later lookup is answered from memory or by scanning on from
// where the last one stopped. Results are those of scanning the whole
// library from its start for every part: the first name line equal to the
// key, case-insensitively, and the first line after it that is not passed
// over.
#include "library/lookup.h"

#include <cstdio>
#include <string>
#include <unordered_map>
#include <vector>

#include "library/library_lines.h"
#include "run/files.h"
#include "text/text.h"

namespace {

struct ComponentSize {
  bool sizeLineRead = false;  // false while pending, or when none followed
  int width = 0, height = 0;
};

// What the scan has learned so far, keyed by the trimmed, case-folded
// text of each name line (quotes included); only a text's first occurrence
// counts.
struct LibraryIndex {
  std::unordered_map<std::string, ComponentSize> sizes;
  // Name lines whose size line has not been read yet: all of them share the
  // next line that is not passed over.
  std::vector<ComponentSize*> pending;
  bool scanEnded = false;
};

LibraryIndex libraryIndex;

// The text under which a name line, or a lookup key, is remembered.
std::string FoldedName(const char* text) {
  std::string folded(text);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

// Remembers a name line as read (its trailing blanks are trimmed here).
void RememberName(char* line) {
  StrPurge(line);
  auto inserted = libraryIndex.sizes.emplace(FoldedName(line), ComponentSize());
  if (inserted.second) libraryIndex.pending.push_back(&inserted.first->second);
}

// Reads one more library line; false once the library has ended. A failed
// read ends it too, and is noted for the run's report.
bool ScanOneLine() {
  char line[kLineSize];
  if (libraryIndex.scanEnded) return false;
  if (GetLine(FileSdtLib, line, kLineSize) == nullptr) {
    if (std::ferror(FileSdtLib)) FileSdtLibReadFailed = true;
    libraryIndex.scanEnded = true;
    libraryIndex.pending.clear();  // these names have no size line
    return false;
  }
  if (line[0] == '\'') {
    RememberName(line);
  } else if (!IsPassedOverLine(line)) {
    ComponentSize size;
    size.sizeLineRead = true;
    ReadSizeNumbers(line, &size.width, &size.height);
    for (ComponentSize* name : libraryIndex.pending) *name = size;
    libraryIndex.pending.clear();
  }
  return true;
}

// The remembered size of `key`, scanning on until it is known for sure;
// nullptr when the library does not hold it.
const ComponentSize* FindSize(const std::string& key) {
  auto found = libraryIndex.sizes.find(key);
  while (found == libraryIndex.sizes.end()) {
    std::size_t known = libraryIndex.sizes.size();
    if (!ScanOneLine()) return nullptr;
    if (libraryIndex.sizes.size() != known)
      found = libraryIndex.sizes.find(key);
  }
  const ComponentSize* size = &found->second;
  while (!size->sizeLineRead && ScanOneLine()) {
  }
  return size;
}

}  // namespace

bool ReturnDimCmp(int* width, int* height, const char* name) {
  char key[260];  // a 255-character name between its two quotes
  *width = *height = 0;
  std::snprintf(key, sizeof key, "'%s'", name);
  const ComponentSize* size = FindSize(FoldedName(key));
  if (size != nullptr && size->sizeLineRead) {
    *width = size->width;
    *height = size->height;
    return true;
  }
  std::printf("\ncomp %s non trouve\n", name);
  return false;
}

void ResetComponentLookup() { libraryIndex = LibraryIndex(); }
