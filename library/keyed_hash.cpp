/*
 * Computes SipHash with a chosen number of rounds and makes the keys for it. The input is mixed
 * into four state words eight bytes at a time, then a last word brings in the leftover bytes and
 * the length, and the finalization rounds stir the state before it is folded into one number.
 * Hashes compare only under the same key and the same round counts.
 */
#include "library/keyed_hash.h"

#include <sys/random.h>

#include <chrono>
#include <cstring>

namespace plancopy {

namespace {

std::uint64_t RotateLeft(std::uint64_t value, int bits) {
  // Needs bits from 1 to 63: at 0 the right shift would be by 64, which is undefined.
  return (value << bits) | (value >> (64 - bits));
}

struct SipState {
  std::uint64_t v0, v1, v2, v3;

  void Round() {
    v0 += v1;
    v1 = RotateLeft(v1, 13) ^ v0;
    v0 = RotateLeft(v0, 32);
    v2 += v3;
    v3 = RotateLeft(v3, 16) ^ v2;
    v0 += v3;
    v3 = RotateLeft(v3, 21) ^ v0;
    v2 += v1;
    v1 = RotateLeft(v1, 17) ^ v2;
    v2 = RotateLeft(v2, 32);
  }
};

// Eight bytes as a little-endian number, as the hash is defined.
std::uint64_t LoadWord(const char* bytes, std::size_t count) {
  std::uint64_t word = 0;
  for (std::size_t i = 0; i < count; ++i) {
    // Without the cast to unsigned char, a byte from 0x80 up could be sign-extended and overwrite
    // the bytes above it.
    word |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes[i]))
            << (8 * i);
  }
  return word;
}

// A whole word: on a little-endian machine, the bytes as they lie.
std::uint64_t LoadWholeWord(const char* bytes) {
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
  std::uint64_t word;
  // Copied rather than read through a cast pointer, since names may start at any address.
  std::memcpy(&word, bytes, sizeof word);
  return word;
#else
  return LoadWord(bytes, 8);
#endif
}

// Inline, so that the run's hash gets its round counts as constants.
inline std::uint64_t SipHashInline(const HashKey& key, const char* data,
                                   std::size_t length, int compressionRounds,
                                   int finalizationRounds) {
  SipState state = {
      key.first ^ 0x736f6d6570736575ULL, key.second ^ 0x646f72616e646f6dULL,
      key.first ^ 0x6c7967656e657261ULL, key.second ^ 0x7465646279746573ULL};
  auto absorb = [&](std::uint64_t word) {
    state.v3 ^= word;
    for (int i = 0; i < compressionRounds; ++i) state.Round();
    state.v0 ^= word;
  };
  std::size_t whole = length - length % 8;
  for (std::size_t i = 0; i < whole; i += 8) absorb(LoadWholeWord(data + i));
  // Always absorbed, even for empty input. For 11 bytes, one whole word went before, and this one
  // holds the last 3 bytes with 11 in its top byte; only the length modulo 256 fits there.
  absorb((static_cast<std::uint64_t>(length) << 56) |
         LoadWord(data + whole, length % 8));
  state.v2 ^= 0xFF;
  for (int i = 0; i < finalizationRounds; ++i) state.Round();
  return state.v0 ^ state.v1 ^ state.v2 ^ state.v3;
}

}  // namespace

HashKey RandomHashKey() {
  HashKey key;
  unsigned char bytes[sizeof key.first + sizeof key.second];
  // A short read counts as a failure: the key is taken only when all 16 bytes came.
  if (getrandom(bytes, sizeof bytes, 0) == static_cast<ssize_t>(sizeof bytes)) {
    std::memcpy(&key.first, bytes, sizeof key.first);
    std::memcpy(&key.second, bytes + sizeof key.first, sizeof key.second);
    return key;
  }
  // Without a random source the clock still keys each run differently.
  auto now = std::chrono::steady_clock::now().time_since_epoch().count();
  key.first = static_cast<std::uint64_t>(now) * 0x9E3779B97F4A7C15ULL;
  key.second =
      RotateLeft(key.first, 29) ^ reinterpret_cast<std::uintptr_t>(&key);
  return key;
}

std::uint64_t SipHash(const HashKey& key, const char* data, std::size_t length,
                      int compressionRounds, int finalizationRounds) {
  return SipHashInline(key, data, length, compressionRounds,
                       finalizationRounds);
}

std::uint64_t KeyedHash(const HashKey& key, const char* data,
                        std::size_t length) {
  return SipHashInline(key, data, length, 1, 3);
}

}  // namespace plancopy
