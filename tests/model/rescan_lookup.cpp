#include "rescan_lookup.h"

#include <cstdio>

#include "library/library_lines.h"
#include "text/text.h"

namespace plancopy {

namespace {

class RescanLookup : public SizeLookup {
 public:
  explicit RescanLookup(std::FILE* library) : library_(library) {}

  bool FindSize(const char* key, ComponentSize* size) override {
    bool found = FindSizeLine(key, size);
    // Rewinding clears the stream's error flag: keep what it said.
    if (library_.Failed()) readFailed_ = true;
    return found;
  }
  bool ReadFailed() const override { return readFailed_; }

 private:
  bool FindSizeLine(const char* key, ComponentSize* size) {
    char line[kLineSize];
    std::rewind(library_.stream());
    do {
      if (GetLine(library_, line, kLineSize) == nullptr) return false;
      StrPurge(line);
    } while (!EqualsNoCase(line, key));
    do {
      if (GetLine(library_, line, kLineSize) == nullptr) return false;
    } while (IsPassedOverLine(line));
    ReadSizeNumbers(line, &size->width, &size->height);
    return true;
  }

  LineReader library_;
  bool readFailed_ = false;
};

}  // namespace

std::unique_ptr<SizeLookup> MakeRescanLookup(std::FILE* library) {
  return std::make_unique<RescanLookup>(library);
}

}  // namespace plancopy
