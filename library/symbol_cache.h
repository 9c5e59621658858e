// The symbol library written beside a drawing converted for today's editor:
// one symbol for every part name and power name the drawing places, so the
// editor draws each part as a box of its body size and connects each power
// symbol by its name.
#pragma once

#include <istream>
#include <set>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "library/keyed_hash.h"
#include "library/lookup.h"
#include "text/destination.h"
#include "text/messages.h"

namespace plancopy {

class SymbolCache {
 public:
  // The cache of the destination `destination` (a ".sch" file name). Names
  // are hashed under `key`, a fresh one for each run, so that no drawing
  // can choose names that all fall into one bucket.
  explicit SymbolCache(const std::string& destination,
                       const HashKey& key = RandomHashKey());

  // The name of the cache file itself.
  const std::string& fileName() const { return fileName_; }

  // A part placed as `unit` under `name` (as the drawing's component line
  // writes it) with `reference`, and the body size the lookup found.
  void AddPart(const std::string& name, const std::string& reference,
               ComponentSize size, long unit);
  // A power symbol placed under `name`.
  void AddPower(const std::string& name);
  // Takes every symbol of a library an earlier conversion wrote (a
  // sub-sheet's cache): a name not met yet takes its definition, a name met
  // already only its unit count.
  void Merge(std::istream& library);
  // Merges the cache of the sheet file `sheetFile`, named as a sheet record
  // of the destination names it (relative to the destination's folder),
  // when that cache exists and is not the destination's own; each file once
  // however many sheets name it. A cache that exists but cannot be read is
  // passed over with a warning on `messages`.
  void MergeSheet(const std::string& sheetFile, Messages& messages);

  // The whole library, its symbols in the order their names were first met.
  void Write(Destination& destination) const;

 private:
  // A definition: the DEF line's fields around the unit count, then the
  // lines up to ENDDEF.
  struct Symbol {
    std::string name;
    std::string fieldsBeforeUnits, fieldsAfterUnits;
    long units = 1;
    std::vector<std::string> body;
  };

  // The symbol of `name`, after raising its unit count to `units`; nullptr
  // when the name is new.
  Symbol* Meet(const std::string& name, long units);
  void Add(Symbol symbol);
  void MergeDefinition(const std::vector<std::string>& lines);

  std::string folder_;    // the destination's, with its final slash
  std::string fileName_;  // this cache's
  // The caches merged so far, by device and file number.
  std::set<std::pair<unsigned long, unsigned long>> merged_;
  std::vector<Symbol> symbols_;
  struct NameHash {
    HashKey key;
    std::size_t operator()(const std::string& name) const {
      return static_cast<std::size_t>(KeyedHash(key, name.data(), name.size()));
    }
  };
  std::unordered_map<std::string, std::size_t, NameHash> byName_;
};

// The cache a converted sheet file has beside it: `sheetFile` with its
// ".sch" extension, in any case, replaced by "-cache.lib", or with
// "-cache.lib" appended when it has none.
std::string CacheNameOf(const std::string& sheetFile);

}  // namespace plancopy
