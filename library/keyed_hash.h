// A string hash keyed per run, so that names chosen to collide under one key
// cannot slow the library index down.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plancopy {

struct HashKey {
  std::uint64_t first = 0, second = 0;
};

// A fresh key from the system's random source.
HashKey RandomHashKey();

// SipHash-c-d of `length` bytes at `data` under `key`, with c compression
// and d finalization rounds; the published test vectors are for 2-4.
std::uint64_t SipHash(const HashKey& key, const char* data, std::size_t length,
                      int compressionRounds, int finalizationRounds);

// SipHash-1-3 of `length` bytes at `data` under `key`.
std::uint64_t KeyedHash(const HashKey& key, const char* data,
                        std::size_t length);

}  // namespace plancopy
