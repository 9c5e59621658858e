// Finds a component's body size in the library source.
#pragma once

#include <memory>

#include "text/line_reader.h"

namespace plancopy {

// A component's body size as its size line gives it, times 100.
struct ComponentSize {
  int width = 0, height = 0;
};

// The library of one run, answering size lookups. The first name line equal
// to the key, case-insensitively, decides, and the first line after it that
// is not passed over is its size line. Implementations differ only in how
// often they read the library.
class SizeLookup {
 public:
  explicit SizeLookup(const LineReader& library) : library_(library) {}
  virtual ~SizeLookup() = default;

  // Sets *size to the size line of `key` (a name between single quotes) and
  // returns true; false when the library lacks the name or its size line.
  virtual bool FindSize(const char* key, ComponentSize* size) = 0;

  // True once a read of the run has failed: the library may hold what a
  // lookup would miss.
  bool Stopped() const { return library_.Stopped(); }

 private:
  const LineReader& library_;
};

// Makes the lookup a run uses over the library's reader, which the run
// made, stops with the drawing's and asks for its error. The lookup is the
// only one to read from it.
using SizeLookupMaker = std::unique_ptr<SizeLookup> (*)(LineReader& library);

// The lookup that reads the library forward at most once per run and
// remembers every name it passes.
std::unique_ptr<SizeLookup> MakeIndexedLookup(LineReader& library);

// What a lookup came to.
enum class SizeAnswer {
  Found,
  Missing,   // the library lacks the name or its size line
  NotAsked,  // a read of the run had failed: the library may hold it
};

// Looks `name` up and sets *width and *height to its sizes; both are 0
// unless a size line was read. Once a read of the run has failed it looks
// nothing up.
SizeAnswer ReturnDimCmp(SizeLookup& lookup, int* width, int* height,
                        const char* name);

}  // namespace plancopy
