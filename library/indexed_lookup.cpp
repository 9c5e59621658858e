// The size lookup reads the library forward at most once per run. Every
// name line passed on the way is remembered with the size line that follows
// it, so each later lookup is answered from memory or by scanning on from
// where the last one stopped. Results are those of scanning the whole
// library from its start for every part.
#include <cstring>

#include "library/library_lines.h"
#include "library/lookup.h"
#include "library/name_index.h"
#include "text/line_reader.h"
#include "text/words.h"

namespace plancopy {

namespace {

// Copies `text` folded into `copy`, cut to size - 1 characters as
// snprintf would cut it; returns the copy's length.
std::size_t CopyFolded(char* copy, const char* text, std::size_t size) {
  std::size_t length = 0;
  for (; text[length] != '\0' && length + 1 < size; ++length) {
    copy[length] = FoldCase(text[length]);
  }
  copy[length] = '\0';
  return length;
}

class IndexedLookup : public SizeLookup {
 public:
  explicit IndexedLookup(LineReader& library)
      : SizeLookup(library), library_(library), index_(RandomHashKey()) {}

  bool FindSize(const char* key, ComponentSize* size) override;

 private:
  bool ScanOneLine();

  LineReader& library_;
  // What the scan has learned so far, under the trimmed, case-folded text
  // of each name line (quotes included); only a text's first occurrence
  // counts.
  NameIndex index_;
  // The last name line read, folded: a lookup waiting for its name to
  // come along compares it rather than the whole index.
  char lastName_[kLineSize] = "";
  std::size_t lastNameLength_ = 0;
  bool scanEnded_ = false;
};

// Reads one more library line; false once the library has ended. A failed
// read ends it too (the reader keeps it for the run's report).
bool IndexedLookup::ScanOneLine() {
  if (scanEnded_) return false;
  // With no name waiting, only a name line tells something: most lines are
  // passed over on their first character, uncopied.
  if (!index_.HasWaiting()) {
    library_.PassOverPiecesNotStartingWith('\'', kLineSize - 1);
  }
  std::size_t length = 0;
  const char* piece = library_.NextSignificantPiece(kLineSize - 1, &length);
  if (piece == nullptr) {
    scanEnded_ = true;
    return false;
  }
  if (piece[0] == '\'') {
    lastNameLength_ = CopyFoldedName(lastName_, piece, length);
    index_.Insert(lastName_, lastNameLength_);
  } else if (index_.HasWaiting() && !IsPassedOverPiece(piece, length)) {
    ComponentSize size;
    ReadSizeNumbers(piece, length, &size.width, &size.height);
    index_.SetWaitingSizes(size);
  }
  return true;
}

// Scans on until the name is known with its size, or known to have none,
// or the library has ended.
bool IndexedLookup::FindSize(const char* key, ComponentSize* size) {
  char folded[kLineSize];
  std::size_t length = CopyFolded(folded, key, sizeof folded);
  NameIndex::Found found = index_.Find(folded, length, size);
  while (found == NameIndex::Found::No) {
    lastNameLength_ = 0;
    if (!ScanOneLine()) return false;
    if (lastNameLength_ == length &&
        std::memcmp(lastName_, folded, length) == 0) {
      found = index_.Find(folded, length, size);
    }
  }
  while (found == NameIndex::Found::WithoutSize) {
    if (!ScanOneLine()) return false;
    found = index_.Find(folded, length, size);
  }
  return true;
}

}  // namespace

std::unique_ptr<SizeLookup> MakeIndexedLookup(LineReader& library) {
  return std::make_unique<IndexedLookup>(library);
}

}  // namespace plancopy
