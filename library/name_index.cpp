#include "library/name_index.h"

#include <algorithm>
#include <cstring>

namespace plancopy {

namespace {

constexpr int kBlockBits = 20;  // blocks of 1 MiB
constexpr std::size_t kBlockBytes = std::size_t(1) << kBlockBits;
constexpr std::size_t kHeaderBytes = 6;  // size number, length
constexpr std::size_t kFirstSlots = 1024;

std::size_t RecordBytes(std::size_t nameLength) {
  return (kHeaderBytes + nameLength + 3) & ~std::size_t(3);
}

std::size_t OffsetOf(std::uint32_t reference) {
  return std::size_t(reference) * 4;
}

// The first record of block `block`: reference 0 marks an empty slot, so
// nothing starts at the very first byte.
std::uint32_t BlockStart(std::size_t block) {
  return block == 0 ? 1 : static_cast<std::uint32_t>(block << (kBlockBits - 2));
}

}  // namespace

NameIndex::NameIndex(const HashKey& key)
    : key_(key), sizes_(1), firstWaiting_(BlockStart(0)) {}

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

// The slot holding `name`, or the empty slot where it belongs.
const NameIndex::Slot& NameIndex::Probe(const char* name, std::size_t length,
                                        std::uint32_t hash) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    const Slot& slot = slots_[i];
    if (slot.reference == 0) return slot;
    if (slot.hash == hash && LengthAt(slot.reference) == length &&
        std::memcmp(RecordAt(slot.reference) + kHeaderBytes, name, length) ==
            0) {
      return slot;
    }
  }
}

// Doubles the table, which is kept at most three quarters full; the hashes
// in the slots place the names again without reading them.
void NameIndex::Grow() {
  std::vector<Slot> old(std::max(kFirstSlots, slots_.size() * 2), Slot{0, 0});
  old.swap(slots_);
  std::size_t mask = slots_.size() - 1;
  for (const Slot& slot : old) {
    if (slot.reference == 0) continue;
    std::size_t i = slot.hash & mask;
    while (slots_[i].reference != 0) i = (i + 1) & mask;
    slots_[i] = slot;
  }
}

void NameIndex::Insert(const char* name, std::size_t length) {
  if (slots_.empty()) Grow();
  auto hash = static_cast<std::uint32_t>(KeyedHash(key_, name, length));
  auto& slot = const_cast<Slot&>(Probe(name, length, hash));
  if (slot.reference != 0) return;
  std::size_t bytes = RecordBytes(length);
  if (blocks_.empty() || blockUsed_.back() + bytes > kBlockBytes) {
    // Not cleared: every byte is written before it is read.
    blocks_.push_back(std::unique_ptr<char[]>(new char[kBlockBytes]));
    blockUsed_.push_back(OffsetOf(BlockStart(blocks_.size() - 1)) &
                         (kBlockBytes - 1));
  }
  Reference reference = End();
  blockUsed_.back() += bytes;
  char* record = RecordAt(reference);
  std::uint32_t noSize = 0;
  auto storedLength = static_cast<std::uint16_t>(length);
  std::memcpy(record, &noSize, sizeof noSize);
  std::memcpy(record + 4, &storedLength, sizeof storedLength);
  std::memcpy(record + kHeaderBytes, name, length);
  slot = Slot{reference, hash};
  hasWaiting_ = true;
  if (++count_ * 4 > slots_.size() * 3) Grow();
}

void NameIndex::SetWaitingSizes(const ComponentSize& size) {
  Reference end = End();
  Reference first = SkipBlockEnd(firstWaiting_);
  firstWaiting_ = end;
  hasWaiting_ = false;
  if (first == end) return;
  auto number = static_cast<std::uint32_t>(sizes_.size());
  sizes_.push_back(size);
  for (Reference reference = first; reference != end;
       reference = Next(reference)) {
    std::memcpy(RecordAt(reference), &number, sizeof number);
  }
}

void NameIndex::DropWaiting() {
  firstWaiting_ = End();
  hasWaiting_ = false;
}

NameIndex::Found NameIndex::Find(const char* name, std::size_t length,
                                 ComponentSize* size) const {
  if (slots_.empty()) return Found::No;
  auto hash = static_cast<std::uint32_t>(KeyedHash(key_, name, length));
  const Slot& slot = Probe(name, length, hash);
  if (slot.reference == 0) return Found::No;
  std::uint32_t number = SizeNumberAt(slot.reference);
  if (number == 0) return Found::WithoutSize;
  *size = sizes_[number];
  return Found::WithSize;
}

}  // namespace plancopy
