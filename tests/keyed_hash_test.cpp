// The keyed hash against the published SipHash-2-4 test vectors (key 00..0f,
// messages 00, 01, ... of each length), which pin the rounds, the constants
// and the padding that SipHash-1-3 shares with it.
#include "library/keyed_hash.h"

#include <gtest/gtest.h>

#include <string>

namespace plancopy {
namespace {

TEST(KeyedHash, GivesThePublishedSipHashVectors) {
  const HashKey key{0x0706050403020100ULL, 0x0f0e0d0c0b0a0908ULL};
  const struct {
    std::size_t length;
    std::uint64_t hash;
  } vectors[] = {
      {0, 0x726fdb47dd0e0e31ULL},
      {15, 0xa129ca6149be45e5ULL},
  };
  std::string message;
  for (int i = 0; i < 64; ++i) message += static_cast<char>(i);
  for (const auto& vector : vectors) {
    SCOPED_TRACE(vector.length);
    EXPECT_EQ(SipHash(key, message.data(), vector.length, 2, 4), vector.hash);
  }
  // The run's hash is the same function with fewer rounds.
  EXPECT_EQ(KeyedHash(key, message.data(), 15),
            SipHash(key, message.data(), 15, 1, 3));
  EXPECT_NE(KeyedHash(key, message.data(), 15),
            SipHash(key, message.data(), 15, 2, 4));
}

}  // namespace
}  // namespace plancopy
