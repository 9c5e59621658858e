// The destination file of a run, written line by line.
#pragma once

#include <cstdio>

namespace plancopy {

// Wraps the stream the run opened for the destination; the run closes it.
// Every write that fails leaves the stream's error flag set, so the run
// checks once, at the end.
class Destination {
 public:
  explicit Destination(std::FILE* stream) : stream_(stream) {}
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  std::FILE* stream() const { return stream_; }

  // Writes `text` as it is.
  void Put(const char* text) { std::fputs(text, stream_); }

  // Writes one template with its values, as printf does.
  __attribute__((format(printf, 2, 3))) void Print(const char* format, ...);

 private:
  std::FILE* stream_;
};

}  // namespace plancopy
