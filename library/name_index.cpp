#include "library/name_index.h"

#include <cstring>

namespace plancopy {

namespace {

constexpr int kBlockBits = 20;  // blocks of 1 MiB
constexpr std::size_t kBlockBytes = std::size_t(1) << kBlockBits;
constexpr std::size_t kHeaderBytes = 6;  // size number, length
constexpr std::size_t kFirstSlots = 1024;
// Up to this size the table's memory hardly counts: it grows sixteenfold
// rather than twofold, which hashes every name again fewer times.
constexpr std::size_t kSmallTableSlots = std::size_t(1) << 18;
// Records whose names are placed together as the table grows.
constexpr std::size_t kBatch = 256;

std::size_t RecordBytes(std::size_t nameLength) {
  return (kHeaderBytes + nameLength + 3) & ~std::size_t(3);
}

std::size_t OffsetOf(std::uint32_t reference) {
  return std::size_t(reference) * 4;
}

// The first record of block `block`.
std::uint32_t BlockStart(std::size_t block) {
  return static_cast<std::uint32_t>(block << (kBlockBits - 2));
}

std::size_t GrownSlotCount(std::size_t slotCount) {
  if (slotCount == 0) return kFirstSlots;
  return slotCount < kSmallTableSlots ? slotCount * 16 : slotCount * 2;
}

// The byte of a name's hash kept beside its slot: the top one, as the low
// ones choose the slot; never 0, which marks an empty slot.
std::uint8_t TagOf(std::uint64_t hash) {
  auto tag = static_cast<std::uint8_t>(hash >> 56);
  return tag != 0 ? tag : 1;
}

}  // namespace

NameIndex::NameIndex(const HashKey& key) : key_(key) {}

char* NameIndex::RecordAt(Reference reference) const {
  std::size_t offset = OffsetOf(reference);
  return blocks_[offset >> kBlockBits].get() + (offset & (kBlockBytes - 1));
}

std::size_t NameIndex::LengthAt(Reference reference) const {
  std::uint16_t length;
  std::memcpy(&length, RecordAt(reference) + 4, sizeof length);
  return length;
}

std::uint32_t NameIndex::SizeNumberAt(Reference reference) const {
  std::uint32_t number;
  std::memcpy(&number, RecordAt(reference), sizeof number);
  return number;
}

NameIndex::Reference NameIndex::End() const {
  if (blocks_.empty()) return BlockStart(0);
  std::size_t last = blocks_.size() - 1;
  return static_cast<Reference>(((last << kBlockBits) + blockUsed_[last]) / 4);
}

// A block's unused tail is passed over.
NameIndex::Reference NameIndex::SkipBlockEnd(Reference reference) const {
  std::size_t block = OffsetOf(reference) >> kBlockBits;
  if (block + 1 < blocks_.size() &&
      (OffsetOf(reference) & (kBlockBytes - 1)) == blockUsed_[block]) {
    return BlockStart(block + 1);
  }
  return reference;
}

NameIndex::Reference NameIndex::Next(Reference reference) const {
  std::size_t bytes = RecordBytes(LengthAt(reference));
  return SkipBlockEnd(static_cast<Reference>(reference + bytes / 4));
}

NameIndex::Slot NameIndex::MakeSlot(std::uint8_t tag, Reference reference) {
  Slot slot;
  slot.tag = tag;
  std::memcpy(slot.referenceBytes, &reference, sizeof reference);
  return slot;
}

NameIndex::Reference NameIndex::ReferenceIn(const Slot& slot) {
  Reference reference;
  std::memcpy(&reference, slot.referenceBytes, sizeof reference);
  return reference;
}

bool NameIndex::Holds(Reference reference, const char* name,
                      std::size_t length) const {
  return LengthAt(reference) == length &&
         std::memcmp(RecordAt(reference) + kHeaderBytes, name, length) == 0;
}

std::uint64_t NameIndex::HashOf(const char* name, std::size_t length) const {
  return KeyedHash(key_, name, length);
}

// The slot holding `name`, or the empty slot where it belongs.
std::size_t NameIndex::Probe(const char* name, std::size_t length,
                             std::uint64_t hash) const {
  std::size_t mask = slotCount_ - 1;
  std::uint8_t tag = TagOf(hash);
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.tag == 0) return i;
    if (slot.tag == tag && Holds(ReferenceIn(slot), name, length)) return i;
  }
}

// Makes the table larger; it is kept at most three quarters full. The old
// table goes first, so that the two never take memory together: the
// records, read in the order they were written, place every name again.
void NameIndex::Grow() {
  slotCount_ = GrownSlotCount(slotCount_);
  slots_.reset();
  // Value-initialized, so cleared by one memset: all empty.
  slots_.reset(new Slot[slotCount_]());
  Reference end = End();
  Reference reference = BlockStart(0);
  while (reference != end) reference = PlaceBatch(reference, end);
}

// Places the names of up to kBatch records from `first` on; returns the
// record after them. Their hashes are computed first, so that the slots,
// scattered over a large table, are then looked for one right after the
// other: the processor waits for many of them at once.
NameIndex::Reference NameIndex::PlaceBatch(Reference first, Reference end) {
  Reference references[kBatch];
  std::uint64_t hashes[kBatch];
  std::size_t count = 0;
  for (; count < kBatch && first != end; ++count, first = Next(first)) {
    references[count] = first;
    hashes[count] = HashOf(RecordAt(first) + kHeaderBytes, LengthAt(first));
  }
  for (std::size_t i = 0; i < count; ++i) Place(references[i], hashes[i]);
  return first;
}

// Puts a name known to be absent from the table in its slot.
void NameIndex::Place(Reference reference, std::uint64_t hash) {
  std::size_t mask = slotCount_ - 1;
  std::size_t i = hash & mask;
  while (slots_[i].tag != 0) i = (i + 1) & mask;
  slots_[i] = MakeSlot(TagOf(hash), reference);
}

void NameIndex::Insert(const char* name, std::size_t length) {
  if (slotCount_ == 0) Grow();
  std::uint64_t hash = HashOf(name, length);
  std::size_t slot = Probe(name, length, hash);
  if (slots_[slot].tag != 0) return;
  std::size_t bytes = RecordBytes(length);
  if (blocks_.empty() || blockUsed_.back() + bytes > kBlockBytes) {
    // Not cleared: every byte is written before it is read.
    blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockBytes]));
    blockUsed_.push_back(0);
  }
  Reference reference = End();
  blockUsed_.back() += bytes;
  char* record = RecordAt(reference);
  // The number the next size line will have, which names waiting with it
  // share.
  auto number = static_cast<std::uint32_t>(sizes_.size());
  auto storedLength = static_cast<std::uint16_t>(length);
  std::memcpy(record, &number, sizeof number);
  std::memcpy(record + 4, &storedLength, sizeof storedLength);
  std::memcpy(record + kHeaderBytes, name, length);
  slots_[slot] = MakeSlot(TagOf(hash), reference);
  hasWaiting_ = true;
  if (++count_ * 4 > slotCount_ * 3) Grow();
}

void NameIndex::SetWaitingSizes(const ComponentSize& size) {
  if (!hasWaiting_) return;
  sizes_.push_back(size);
  hasWaiting_ = false;
}

NameIndex::Found NameIndex::Find(const char* name, std::size_t length,
                                 ComponentSize* size) const {
  if (slotCount_ == 0) return Found::No;
  std::size_t slot = Probe(name, length, HashOf(name, length));
  if (slots_[slot].tag == 0) return Found::No;
  std::uint32_t number = SizeNumberAt(ReferenceIn(slots_[slot]));
  if (number == sizes_.size()) return Found::WithoutSize;
  *size = sizes_[number];
  return Found::WithSize;
}

}  // namespace plancopy
