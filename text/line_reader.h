// One input file of a run, read line by line.
#pragma once

#include <cstdio>

namespace plancopy {

// Wraps a stream the run opened; the run closes it. Whatever a reader needs
// to remember between lines lives here, never in the line routines.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream) : stream_(stream) {}
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  std::FILE* stream() const { return stream_; }
  // True once a read of the stream has failed (not merely ended).
  bool Failed() const { return std::ferror(stream_) != 0; }

 private:
  std::FILE* stream_;
};

}  // namespace plancopy
