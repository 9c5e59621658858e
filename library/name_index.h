// The names a library scan has passed, each with the size line that
// followed it: an open-addressing table of small slots pointing into a few
// large blocks that hold the names themselves, so that a library of
// millions of short names costs little more memory than its own text.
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

  // Whether a name waits for its size line.
  bool HasWaiting() const { return hasWaiting_; }
  // The size line every waiting name shares, or none: they have no size.
  void SetWaitingSizes(const ComponentSize& size);

  enum class Found { No, WithoutSize, WithSize };
  // Looks `name` (already case-folded) up; sets *size when it has one.
  Found Find(const char* name, std::size_t length, ComponentSize* size) const;

 private:
  // A name's record in a block: the number of its size in sizes_ (while it
  // waits, the number the next size line will have), its length, then its
  // bytes. Records begin on multiples
  // of four bytes and are referred to by that offset over four.
  using Reference = std::uint32_t;
  // A slot of the table: a byte of its name's hash, which spares reading
  // the records of most other names met on the way, 0 while the slot is
  // empty; then the reference, unaligned so that a slot takes five bytes.
  // The whole hash is computed again from the record when the table grows.
  struct Slot {
    std::uint8_t tag;
    unsigned char referenceBytes[sizeof(Reference)];
  };
  static Slot MakeSlot(std::uint8_t tag, Reference reference);
  static Reference ReferenceIn(const Slot& slot);

  char* RecordAt(Reference reference) const;
  std::size_t LengthAt(Reference reference) const;
  std::uint32_t SizeNumberAt(Reference reference) const;
  bool Holds(Reference reference, const char* name, std::size_t length) const;
  std::uint64_t HashOf(const char* name, std::size_t length) const;
  std::size_t Probe(const char* name, std::size_t length,
                    std::uint64_t hash) const;
  void Grow();
  Reference PlaceBatch(Reference first, Reference end);
  void Place(Reference reference, std::uint64_t hash);
  Reference End() const;
  Reference Next(Reference reference) const;
  Reference SkipBlockEnd(Reference reference) const;

  HashKey key_;
  std::vector<std::unique_ptr<char[]>> blocks_;
  std::vector<std::size_t> blockUsed_;  // bytes in use, block by block
  // Linear probing over slotCount_ slots, a power of two (0 before the
  // first name).
  std::unique_ptr<Slot[]> slots_;
  std::size_t slotCount_ = 0;
  std::size_t count_ = 0;             // names held
  std::vector<ComponentSize> sizes_;  // one per size line names share
  // Whether a name waits for the next size line: asked for every line.
  bool hasWaiting_ = false;
};

}  // namespace plancopy
