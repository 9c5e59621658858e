// The destination file of a run, written line by line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <vector>

#include "text/page.h"

namespace plancopy {

// Wraps the stream the run opened for the destination; the run closes it,
// after Flush. Lines are formatted into a large buffer of its own and handed
// to the stream in big pieces. A write that fails does not stop the
// conversion: the first failure's reason is kept, and the run checks once,
// at the end.
class Destination {
 public:
  explicit Destination(std::FILE* stream);
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // Writes `text` as it is.
  void Put(const char* text);

  // Writes one template with its values, as printf does.
  __attribute__((format(printf, 2, 3))) void Print(const char* format, ...);

  // Hands everything held to the stream. Returns the system's error number
  // of the first failed write, 0 when none failed.
  int Flush();

  // Counts the point (x, y) a line writes into the page the drawing needs.
  void Cover(long long x, long long y) { page_.Cover(x, y); }
  const PageExtent& page() const { return page_; }

  // How many bytes were written in all, those still held included.
  long long size() const { return size_; }

 private:
  void Check(bool written);
  void Write(const char* bytes, std::size_t count);

  std::FILE* stream_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
  long long size_ = 0;
  PageExtent page_;
};

}  // namespace plancopy
