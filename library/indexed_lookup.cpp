// The size lookup reads the library forward at most once per run. Every
// name line passed on the way is remembered with the size line that follows
// it, so each later lookup is answered from memory or by scanning on from
// where the last one stopped. Results are those of scanning the whole
// library from its start for every part.
#include <string>
#include <unordered_map>
#include <vector>

#include "library/library_lines.h"
#include "library/lookup.h"
#include "text/text.h"

namespace plancopy {

namespace {

struct IndexedSize {
  bool sizeLineRead = false;  // false while pending, or when none followed
  ComponentSize size;
};

// The text under which a name line, or a lookup key, is remembered.
std::string FoldedName(const char* text) {
  std::string folded(text);
  for (char& c : folded) c = FoldCase(c);
  return folded;
}

class IndexedLookup : public SizeLookup {
 public:
  explicit IndexedLookup(std::FILE* library) : library_(library) {}

  bool FindSize(const char* key, ComponentSize* size) override;
  LineReader& Library() override { return library_; }

 private:
  void RememberName(char* line);
  bool ScanOneLine();
  const IndexedSize* Find(const std::string& key);

  LineReader library_;
  // What the scan has learned so far, keyed by the trimmed, case-folded
  // text of each name line (quotes included); only a text's first
  // occurrence counts.
  std::unordered_map<std::string, IndexedSize> sizes_;
  // Name lines whose size line has not been read yet: all of them share the
  // next line that is not passed over.
  std::vector<IndexedSize*> pending_;
  bool scanEnded_ = false;
};

// Remembers a name line as read (its trailing blanks are trimmed here).
void IndexedLookup::RememberName(char* line) {
  StrPurge(line);
  auto inserted = sizes_.emplace(FoldedName(line), IndexedSize());
  if (inserted.second) pending_.push_back(&inserted.first->second);
}

// Reads one more library line; false once the library has ended. A failed
// read ends it too (the reader keeps it for the run's report).
bool IndexedLookup::ScanOneLine() {
  char line[kLineSize];
  if (scanEnded_) return false;
  if (GetLine(library_, line, sizeof line) == nullptr) {
    scanEnded_ = true;
    pending_.clear();  // these names have no size line
    return false;
  }
  if (line[0] == '\'') {
    RememberName(line);
  } else if (!IsPassedOverLine(line)) {
    IndexedSize read;
    read.sizeLineRead = true;
    ReadSizeNumbers(line, &read.size.width, &read.size.height);
    for (IndexedSize* name : pending_) *name = read;
    pending_.clear();
  }
  return true;
}

// The remembered size of `key`, scanning on until it is known for sure;
// nullptr when the library does not hold the name.
const IndexedSize* IndexedLookup::Find(const std::string& key) {
  auto found = sizes_.find(key);
  while (found == sizes_.end()) {
    std::size_t known = sizes_.size();
    if (!ScanOneLine()) return nullptr;
    if (sizes_.size() != known) found = sizes_.find(key);
  }
  const IndexedSize* size = &found->second;
  while (!size->sizeLineRead && ScanOneLine()) {
  }
  return size;
}

bool IndexedLookup::FindSize(const char* key, ComponentSize* size) {
  const IndexedSize* found = Find(FoldedName(key));
  if (found == nullptr || !found->sizeLineRead) return false;
  *size = found->size;
  return true;
}

}  // namespace

std::unique_ptr<SizeLookup> MakeIndexedLookup(std::FILE* library) {
  return std::make_unique<IndexedLookup>(library);
}

}  // namespace plancopy
