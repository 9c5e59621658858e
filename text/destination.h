// The destination file of a run, written line by line.
#pragma once

#include <cstdio>

namespace plancopy {

// Wraps the stream the run opened for the destination; the run closes it.
// A write that fails does not stop the conversion: the first failure's
// reason is kept, and the run checks once, at the end.
class Destination {
 public:
  explicit Destination(std::FILE* stream) : stream_(stream) {}
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  std::FILE* stream() const { return stream_; }

  // Writes `text` as it is.
  void Put(const char* text) { Check(std::fputs(text, stream_) != EOF); }

  // Writes one template with its values, as printf does.
  __attribute__((format(printf, 2, 3))) void Print(const char* format, ...);

  // The system's error number of the first failed write, 0 when none failed.
  int Error() const { return error_; }

 private:
  void Check(bool written);

  std::FILE* stream_;
  int error_ = 0;
};

}  // namespace plancopy
