/*
 * Answers each query by rewinding the library and reading to the first line equal to the key, then
 * on to the first line not passed over, so earlier calls leave no trace in the answer.
 */
#include "rescan_lookup.h"

#include <cstring>

#include "library/library_lines.h"
#include "text/line_reader.h"
#include "text/words.h"

namespace plancopy {

namespace {

class RescanLookup : public SizeLookup {
 public:
  explicit RescanLookup(LineReader& library)
      : SizeLookup(library), library_(library) {}

  bool FindSize(const char* key, ComponentSize* size) override {
    char line[kLineSize];
    library_.Rewind();
    do {
      if (GetLine(library_, line, kLineSize) == nullptr) return false;
      StrPurge(line);
    } while (!EqualsNoCase(line, key));
    do {
      if (GetLine(library_, line, kLineSize) == nullptr) return false;
    } while (IsPassedOverLine(line));
    ReadSizeNumbers(line, std::strlen(line), &size->width, &size->height);
    return true;
  }

 private:
  // Held by reference: the reader must outlive the lookup.
  LineReader& library_;
};

}  // namespace

std::unique_ptr<SizeLookup> MakeRescanLookup(LineReader& library) {
  return std::make_unique<RescanLookup>(library);
}

}  // namespace plancopy
