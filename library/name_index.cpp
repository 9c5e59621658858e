#include "library/name_index.h"

#include <algorithm>
#include <cstring>

namespace plancopy {

namespace {

constexpr int kBlockBits = 20;  // blocks of 1 MiB
constexpr std::size_t kBlockBytes = std::size_t(1) << kBlockBits;
constexpr std::size_t kHeaderBytes = 10;
constexpr std::uint16_t kSizeKnown = 0x8000;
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

NameIndex::NameIndex(const HashKey& key) : key_(key), firstWaiting_(1) {}

char* NameIndex::RecordAt(Reference reference) const {
  std::size_t offset = OffsetOf(reference);
  return blocks_[offset >> kBlockBits].get() + (offset & (kBlockBytes - 1));
}

NameIndex::Header NameIndex::HeaderAt(Reference reference) const {
  const char* record = RecordAt(reference);
  Header header;
  std::memcpy(&header.width, record, 4);
  std::memcpy(&header.height, record + 4, 4);
  std::memcpy(&header.lengthAndFlag, record + 8, 2);
  return header;
}

void NameIndex::SetHeader(Reference reference, const Header& header) {
  char* record = RecordAt(reference);
  std::memcpy(record, &header.width, 4);
  std::memcpy(record + 4, &header.height, 4);
  std::memcpy(record + 8, &header.lengthAndFlag, 2);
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
  std::size_t length = HeaderAt(reference).lengthAndFlag & ~kSizeKnown;
  return SkipBlockEnd(
      static_cast<Reference>(reference + RecordBytes(length) / 4));
}

std::size_t NameIndex::SlotOf(const char* name, std::size_t length) const {
  return static_cast<std::size_t>(KeyedHash(key_, name, length)) &
         (slots_.size() - 1);
}

// The slot holding `name`, or the empty slot where it belongs.
const NameIndex::Reference* NameIndex::Probe(const char* name,
                                             std::size_t length) const {
  std::size_t mask = slots_.size() - 1;
  for (std::size_t slot = SlotOf(name, length);; slot = (slot + 1) & mask) {
    Reference reference = slots_[slot];
    if (reference == 0) return &slots_[slot];
    std::size_t known = HeaderAt(reference).lengthAndFlag & ~kSizeKnown;
    if (known == length &&
        std::memcmp(RecordAt(reference) + kHeaderBytes, name, length) == 0) {
      return &slots_[slot];
    }
  }
}

NameIndex::Reference* NameIndex::Probe(const char* name, std::size_t length) {
  return const_cast<Reference*>(
      static_cast<const NameIndex*>(this)->Probe(name, length));
}

// Doubles the table, which is kept at most three quarters full.
void NameIndex::Grow() {
  std::vector<Reference> old(std::max(kFirstSlots, slots_.size() * 2), 0);
  old.swap(slots_);
  for (Reference reference : old) {
    if (reference == 0) continue;
    std::size_t length = HeaderAt(reference).lengthAndFlag & ~kSizeKnown;
    *Probe(RecordAt(reference) + kHeaderBytes, length) = reference;
  }
}

void NameIndex::Insert(const char* name, std::size_t length) {
  if (slots_.empty()) Grow();
  Reference* slot = Probe(name, length);
  if (*slot != 0) return;
  std::size_t bytes = RecordBytes(length);
  if (blocks_.empty() || blockUsed_.back() + bytes > kBlockBytes) {
    blocks_.push_back(std::make_unique<char[]>(kBlockBytes));
    blockUsed_.push_back(OffsetOf(BlockStart(blocks_.size() - 1)) &
                         (kBlockBytes - 1));
  }
  Reference reference = End();
  blockUsed_.back() += bytes;
  SetHeader(reference, {0, 0, static_cast<std::uint16_t>(length)});
  std::memcpy(RecordAt(reference) + kHeaderBytes, name, length);
  *slot = reference;
  if (++count_ * 4 > slots_.size() * 3) Grow();
}

void NameIndex::SetWaiting(const Header& size) {
  Reference end = End();
  for (Reference reference = SkipBlockEnd(firstWaiting_); reference != end;
       reference = Next(reference)) {
    Header header = HeaderAt(reference);
    header.width = size.width;
    header.height = size.height;
    header.lengthAndFlag |= size.lengthAndFlag;
    SetHeader(reference, header);
  }
  firstWaiting_ = end;
}

void NameIndex::SetWaitingSizes(const ComponentSize& size) {
  SetWaiting({size.width, size.height, kSizeKnown});
}

void NameIndex::DropWaiting() { firstWaiting_ = End(); }

NameIndex::Found NameIndex::Find(const char* name, std::size_t length,
                                 ComponentSize* size) const {
  if (slots_.empty()) return Found::No;
  Reference reference = *Probe(name, length);
  if (reference == 0) return Found::No;
  Header header = HeaderAt(reference);
  if ((header.lengthAndFlag & kSizeKnown) == 0) return Found::WithoutSize;
  *size = {header.width, header.height};
  return Found::WithSize;
}

}  // namespace plancopy
