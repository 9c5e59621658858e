// The names a library scan has passed, each with the size line that
// followed it: one table of small numbers into a few large blocks holding
// the names themselves, so that a library of millions of short names costs
// little more memory than its own text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "library/keyed_hash.h"
#include "library/lookup.h"

namespace plancopy {

class NameIndex {
 public:
  // Names are hashed under `key`.
  explicit NameIndex(const HashKey& key);

  // Remembers `name` (already case-folded) unless it is known: a new name
  // waits for the next size line.
  void Insert(const char* name, std::size_t length);

  // The size line every waiting name shares, or none: they have no size.
  void SetWaitingSizes(const ComponentSize& size);
  void DropWaiting();

  // How many names it holds.
  std::size_t size() const { return count_; }

  enum class Found { No, WithoutSize, WithSize };
  // Looks `name` (already case-folded) up; sets *size when it has one.
  Found Find(const char* name, std::size_t length, ComponentSize* size) const;

 private:
  // A name's record in a block: its size (width, height), its length with
  // a flag set once the size is known, then its bytes; each record begins
  // on a multiple of four bytes, and is addressed by that offset over four.
  struct Header {
    std::int32_t width, height;
    std::uint16_t lengthAndFlag;
  };
  using Reference = std::uint32_t;  // 0: an empty slot of the table

  char* RecordAt(Reference reference) const;
  Header HeaderAt(Reference reference) const;
  void SetHeader(Reference reference, const Header& header);
  std::size_t SlotOf(const char* name, std::size_t length) const;
  Reference* Probe(const char* name, std::size_t length);
  const Reference* Probe(const char* name, std::size_t length) const;
  void Grow();
  // Where the next record goes, and the record after `reference`, in the
  // order they were added.
  Reference End() const;
  Reference Next(Reference reference) const;
  Reference SkipBlockEnd(Reference reference) const;
  void SetWaiting(const Header& header);

  HashKey key_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> blockUsed_;  // bytes in use, block by block
  std::vector<Reference> slots_;        // open addressing, linear probing
  std::size_t count_ = 0;               // names held
  // The names from here to the end wait for their size line.
  Reference firstWaiting_;
};

}  // namespace plancopy
