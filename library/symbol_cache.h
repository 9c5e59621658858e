// The symbol library written beside a drawing converted for today's editor:
// one symbol for every part name and power name the drawing places, so the
// editor draws each part as a box of its body size and connects each power
// symbol by its name.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "library/keyed_hash.h"
#include "library/lookup.h"
#include "text/destination.h"

namespace plancopy {

class SymbolCache {
 public:
  // The cache of the destination `destination` (a ".sch" file name). Names
  // are hashed under `key`, a fresh one for each run, so that no drawing
  // can choose names that all fall into one bucket.
  explicit SymbolCache(const std::string& destination,
                       const HashKey& key = RandomHashKey());
  SymbolCache(const SymbolCache&) = delete;
  SymbolCache& operator=(const SymbolCache&) = delete;

  // The name of the cache file itself, in the destination's folder.
  const std::string& fileName() const { return fileName_; }

  // A part placed as `unit` under `name` (as the drawing's component line
  // writes it) with `reference`, and the body size the lookup found. A
  // name is kept as it reads with its characters spelled out back (see
  // UnspelledName), so that every spelling of it is one symbol.
  void AddPart(const std::string& name, const std::string& reference,
               ComponentSize size, long unit);
  // A power symbol placed under `name`.
  void AddPower(const std::string& name);

  // The symbols of a library an earlier conversion wrote (a sub-sheet's
  // cache), handed in line by line, each without its line end, between
  // BeginMerge and EndMerge: a name not met yet takes its definition, a
  // name met already only its unit count. EndMerge(false) takes back all
  // that the lines brought, as if none had come.
  void BeginMerge();
  void MergeLine(const char* line, std::size_t length);
  void EndMerge(bool keep);

  // The symbols of `other` from the `from`th on, up to the `to`th, as if
  // they were met here now: a name not met yet takes its definition, a name
  // met already only its unit count.
  void MergeSymbols(const SymbolCache& other, std::size_t from = 0,
                    std::size_t to = kAll);
  // How many symbols the library holds.
  std::size_t size() const { return symbols_.size(); }
  static constexpr std::size_t kAll = ~static_cast<std::size_t>(0);

  // The whole library, its symbols in the order their names were first met.
  void Write(Destination& destination) const;

 private:
  enum class Kind : std::uint8_t { Part, Power, Merged };
  // What a symbol writes; the lines of a part's or a power symbol's
  // definition are made again from it.
  struct Symbol {
    // In texts_: the name and a zero byte, then, for a part, the letters
    // its references begin with and a zero byte.
    const char* name;
    std::size_t definition;  // a merged symbol's, in definitions_
    int halfWidth, halfHeight;
    std::uint8_t units;
    Kind kind;
    bool raised;  // its unit count raised by the merge under way
  };

  // Texts in large blocks that never move, so that symbols can point at
  // them; taken back only from the end.
  class Texts {
   public:
    struct Mark {
      std::size_t blocks, used, size;
    };
    // `first` and a zero byte, then `second` and a zero byte when given.
    const char* Keep(const std::string& first, const std::string* second);
    Mark Here() const { return {blocks_.size(), used_, size_}; }
    void TakeBack(const Mark& mark);

   private:
    std::vector<std::unique_ptr<char[]>> blocks_;
    std::size_t used_ = 0, size_ = 0;  // of the last block
  };

  // The number of the symbol of the name of `length` bytes at `name`, or
  // kNone when the name is new.
  static constexpr std::size_t kNone = ~static_cast<std::size_t>(0);
  std::size_t Find(const char* name, std::size_t length) const;
  // Raises the unit count of symbol `number` to `units`, when lower.
  void Raise(std::size_t number, long units);
  // Whether the name was known; its unit count raised then.
  bool Meet(const std::string& name, long units);
  void Add(const Symbol& symbol);
  // Enters symbol `number` in the table.
  void Place(std::size_t number);
  std::size_t Hash(const char* name, std::size_t length) const;
  // Puts every symbol into a table of `size` slots, a power of two.
  void Rebuild(std::size_t size);
  void StartDefinition(const char* line, std::size_t length);
  // A part's box, centred on the origin, in `unit` (0: every unit).
  static void WriteBox(Destination& destination, const Symbol& symbol,
                       long unit);
  void EndDefinition();

  std::string fileName_;
  HashKey key_;
  std::vector<Symbol> symbols_;
  Texts texts_;
  // The DEF line's fields before the unit count and a zero byte, then the
  // fields after it, a line end and the lines up to ENDDEF, each with its
  // line end.
  std::vector<std::string> definitions_;
  // Open addressing with linear probing: a symbol's number plus one, 0 for
  // an empty slot; a power of two, at most half full.
  std::vector<std::size_t> slots_;

  // The definition a merge is in: none, one passed over (its DEF line is
  // not one this library can write), one of a known name (only its unit
  // count counts), or a new one.
  enum class Reading : std::uint8_t { None, Skipped, Known, New };
  Reading reading_ = Reading::None;
  std::size_t known_ = 0;
  long units_ = 0;
  std::string name_, definition_;
  // Where the merge under way began, and the unit counts it raised, as
  // they were.
  std::size_t mergeSymbols_ = 0, mergeDefinitions_ = 0;
  Texts::Mark mergeTexts_ = {0, 0, 0};
  std::vector<std::pair<std::size_t, std::uint8_t>> raisedFrom_;
  bool merging_ = false;
};

// The cache a converted sheet file has beside it: `sheetFile` with its
// ".sch" extension, in any case, replaced by "-cache.lib", or with
// "-cache.lib" appended when it has none.
// The nickname the drawings of a run name their library by: the file name
// of `destination` (a ".sch" file name) without its extension, each byte
// other than a letter, a digit, "_", "-", "." and "+" written "_".
std::string LibraryNicknameOf(const std::string& destination);

std::string CacheNameOf(const std::string& sheetFile);

}  // namespace plancopy
