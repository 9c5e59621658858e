// The destination file of a run, written line by line.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <initializer_list>
#include <string_view>
#include <vector>

#include "text/page.h"

namespace plancopy {

class LineWriter;

// Where a destination's bytes go: an output file of the run, or a stream.
class Sink {
 public:
  // Takes `count` bytes. Returns 0, or the system's error number.
  virtual int Write(const char* bytes, std::size_t count) = 0;
  // Writes `bytes` over what the sink took from `offset` on, where it can
  // be written in place; a sink that cannot leaves what it took. Returns 0,
  // or the error number of a write that failed.
  virtual int WriteOver(long long offset, std::string_view bytes) = 0;

 protected:
  ~Sink() = default;
};

// A stream, written with fwrite; it cannot be written over.
class StreamSink final : public Sink {
 public:
  explicit StreamSink(std::FILE* stream) : stream_(stream) {}
  int Write(const char* bytes, std::size_t count) override;
  int WriteOver(long long, std::string_view) override { return 0; }

 private:
  std::FILE* stream_;
};

// Lines are written into a large buffer of its own and handed to the sink
// in big pieces. A write that fails does not stop the conversion: the first
// failure's reason is kept, and the run checks once, at the end.
class Destination {
 public:
  explicit Destination(Sink& sink);
  // Writes through `buffer`, one an earlier destination gave back (see
  // TakeBuffer), so that a run of many drawings sets up one for all.
  Destination(Sink& sink, std::vector<char>&& buffer);
  // For a stream the caller opened and closes, after Flush.
  explicit Destination(std::FILE* stream);
  Destination(const Destination&) = delete;
  Destination& operator=(const Destination&) = delete;

  // Writes `text` as it is.
  void Put(const char* text);

  // Writes a line piece by piece:
  //   destination.Line().Text("P ").Int(x).Text(" ").Int(y).End();
  LineWriter Line();

  // Hands everything held to the sink. Returns the system's error number
  // of the first failed write, 0 when none failed.
  int Flush();

  Sink& sink() const { return sink_; }

  // Gives the buffer back, for the next destination, once flushed; this
  // one writes no more.
  std::vector<char> TakeBuffer() { return std::move(buffer_); }

  // Counts the point (x, y) a line writes into the page the drawing needs.
  void Cover(long long x, long long y) { page_.Cover(x, y); }
  const PageExtent& page() const { return page_; }

  // How many bytes were written in all, those still held included.
  long long size() const { return size_; }

 private:
  friend class LineWriter;

  // Room for `count` more bytes at the end of the buffer: it is emptied
  // first when they do not fit, and grows for a piece larger than itself.
  char* Room(std::size_t count) {
    if (count > buffer_.size() - used_) MakeRoom(count);
    return buffer_.data() + used_;
  }
  void MakeRoom(std::size_t count);
  // Counts `count` more bytes of the buffer as written.
  void Advance(std::size_t count) {
    used_ += count;
    size_ += static_cast<long long>(count);
  }
  StreamSink ownStream_{nullptr};  // for a stream given instead of a sink
  Sink& sink_;
  std::vector<char> buffer_;
  std::size_t used_ = 0;
  int error_ = 0;
  long long size_ = 0;
  PageExtent page_;
};

// The pieces of one line, each written as printf writes the conversion
// named beside it. They go straight into the destination's buffer, into
// room reserved for a whole line, and count as written when the writer
// goes (at the end of the statement that made it).
class LineWriter {
 public:
  explicit LineWriter(Destination& destination)
      : destination_(destination),
        start_(destination.Room(kLineRoom)),
        out_(start_),
        end_(start_ + kLineRoom) {}
  ~LineWriter() {
    destination_.Advance(static_cast<std::size_t>(out_ - start_));
  }
  LineWriter(const LineWriter&) = delete;
  LineWriter& operator=(const LineWriter&) = delete;

  LineWriter& Text(const char* text) {  // %s
    return Text(std::string_view(text));
  }
  LineWriter& Text(std::string_view text) {
    std::memcpy(Room(text.size()), text.data(), text.size());
    out_ += text.size();
    return *this;
  }
  LineWriter& Char(char c) {  // %c
    *Room(1) = c;
    ++out_;
    return *this;
  }
  LineWriter& Int(long long value);  // %d, %ld
  // The numbers with one blank between each two: "%d %d %d".
  LineWriter& Ints(std::initializer_list<int> values);
  // Padded with blanks after it to `columns` characters: %-3d, %-4d.
  LineWriter& LeftAligned(long long value, int columns);
  // At least eight digits, zeros in front: %8.8lX.
  LineWriter& Hex8(unsigned long value);
  // The line's end, "\n".
  void End() { Char('\n'); }

 private:
  // Room for the numbers and words of any line the converters write; only
  // long texts need more.
  static constexpr std::size_t kLineRoom = 512;
  // Any long long in decimal, its sign included.
  static constexpr std::size_t kMaxDecimalLength = 20;

  // Writes `value` in decimal at `out`; returns the end.
  template <typename Signed>
  static char* WriteDecimal(char* out, Signed value);

  // Where `count` more bytes go; only a piece longer than the room
  // reserved for the line takes the slow way.
  char* Room(std::size_t count) {
    if (count > static_cast<std::size_t>(end_ - out_)) ReserveMore(count);
    return out_;
  }
  void ReserveMore(std::size_t count);

  Destination& destination_;
  char* start_;  // of the bytes not yet counted as written
  char* out_;
  char* end_;  // of the room reserved
};

inline LineWriter Destination::Line() { return LineWriter(*this); }

}  // namespace plancopy
