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

// SipHash-1-3 of `length` bytes at `data` under `key`.
std::uint64_t KeyedHash(const HashKey& key, const char* data,
                        std::size_t length);

}  // namespace plancopy
