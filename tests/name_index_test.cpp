// The index of library names over many blocks: every name found with the
// size line that followed it, runs of names waiting for one size line
// across block boundaries, first occurrences only.
#include "library/name_index.h"

#include <gtest/gtest.h>

#include <string>

namespace plancopy {
namespace {

std::string NameOf(int number) {
  // Long enough that the names fill several blocks.
  return "'component-" + std::to_string(number) + std::string(40, 'x') + "'";
}

TEST(NameIndex, FindsEveryNameWithItsSizeAcrossBlocks) {
  NameIndex index(HashKey{1, 2});
  // About 16 MiB of records; the table grows fourfold while small, then
  // twofold past 196,608 names.
  const int kNames = 250000;
  for (int i = 0; i < kNames; ++i) {
    std::string name = NameOf(i);
    index.Insert(name.data(), name.size());
    index.Insert(name.data(), name.size());  // a repeat changes nothing
    // Runs of 1 to 7 names share one size line; the last run gets none.
    if (i % 7 == i % 5 && i < kNames - 10) {
      index.SetWaitingSizes({i, -i});
    }
  }

  int sizeOwner = 0;
  for (int i = kNames - 1; i >= 0; --i) {
    if (i % 7 == i % 5 && i < kNames - 10) sizeOwner = i;
    std::string name = NameOf(i);
    ComponentSize size;
    NameIndex::Found found = index.Find(name.data(), name.size(), &size);
    if (i > kNames - 10 - 1 || sizeOwner < i) {
      ASSERT_EQ(found, NameIndex::Found::WithoutSize) << name;
      continue;
    }
    ASSERT_EQ(found, NameIndex::Found::WithSize) << name;
    EXPECT_EQ(size.width, sizeOwner) << name;
    EXPECT_EQ(size.height, -sizeOwner) << name;
  }
  ComponentSize unused;
  EXPECT_EQ(index.Find("'none'", 6, &unused), NameIndex::Found::No);
  EXPECT_EQ(index.Find("", 0, &unused), NameIndex::Found::No);
}

}  // namespace
}  // namespace plancopy
