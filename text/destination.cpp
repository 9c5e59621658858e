#include "text/destination.h"

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <type_traits>
#include <utility>

#include "text/last_error.h"

namespace plancopy {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

}  // namespace

int StreamSink::Write(const char* bytes, std::size_t count) {
  return std::fwrite(bytes, 1, count, stream_) == count ? 0 : LastError();
}

Destination::Destination(Sink& sink) : sink_(sink), buffer_(kBufferBytes) {}

Destination::Destination(Sink& sink, std::vector<char>&& buffer)
    : sink_(sink), buffer_(std::move(buffer)) {
  if (buffer_.size() < kBufferBytes) buffer_.resize(kBufferBytes);
}

Destination::Destination(std::FILE* stream)
    : ownStream_(stream), sink_(ownStream_), buffer_(kBufferBytes) {}

void Destination::Put(const char* text) { Line().Text(text); }

void Destination::MakeRoom(std::size_t count) {
  Flush();
  if (count > buffer_.size()) buffer_.resize(count);
}

int Destination::Flush() {
  if (used_ > 0) {
    // The sink discards what it could not write, so a later flush succeeds:
    // the reason is kept at once.
    int error = sink_.Write(buffer_.data(), used_);
    if (error_ == 0) error_ = error;
    used_ = 0;
  }
  return error_;
}

void LineWriter::ReserveMore(std::size_t count) {
  destination_.Advance(static_cast<std::size_t>(out_ - start_));
  std::size_t room = std::max(count, std::size_t{kLineRoom});
  start_ = out_ = destination_.Room(room);
  end_ = start_ + room;
}

namespace {

constexpr char kDigitPairs[] =
    "0001020304050607080910111213141516171819"
    "2021222324252627282930313233343536373839"
    "4041424344454647484950515253545556575859"
    "6061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes the two digits of `pair`, below 100, at `out`.
void WritePair(char* out, std::uint32_t pair) {
  std::memcpy(out, kDigitPairs + 2 * pair, 2);
}

// Writes the digits of `magnitude` back from `last`; returns where they
// begin. Four digits a step, each step one division by 10000 and one of
// its remainder by 100: fewer instructions than two digits a step. Numbers
// that fit 32 bits, as nearly all do, take the 32-bit divisions, which need
// fewer instructions still.
template <typename Unsigned>
char* WriteDigitsBack(char* last, Unsigned magnitude) {
  char* first = last;
  for (; magnitude >= 10000; magnitude /= 10000) {
    const auto four = static_cast<std::uint32_t>(magnitude % 10000);
    first -= 4;
    WritePair(first, four / 100);
    WritePair(first + 2, four % 100);
  }
  auto rest = static_cast<std::uint32_t>(magnitude);
  if (rest >= 100) {
    first -= 2;
    WritePair(first, rest % 100);
    rest /= 100;
  }
  if (rest >= 10) {
    first -= 2;
    WritePair(first, rest);
  } else {
    *--first = static_cast<char>('0' + rest);
  }
  return first;
}

}  // namespace

// The digits go into a buffer of the longest length, from the last one
// back; then one copy of a fixed size, which the room reserved for any
// decimal holds, takes the place of counting them.
template <typename Signed>
inline char* LineWriter::WriteDecimal(char* out, Signed value) {
  using Unsigned = std::make_unsigned_t<Signed>;
  // The magnitude of the smallest value fits no Signed.
  Unsigned magnitude = static_cast<Unsigned>(value);
  if (value < 0) magnitude = 0 - magnitude;
  // The number ends halfway, so that the copy never reads past the end.
  char digits[2 * kMaxDecimalLength];
  char* const last = digits + kMaxDecimalLength;
  char* first;
  if constexpr (sizeof(Unsigned) > sizeof(std::uint32_t)) {
    first = magnitude <= UINT32_MAX
                ? WriteDigitsBack(last, static_cast<std::uint32_t>(magnitude))
                : WriteDigitsBack(last, magnitude);
  } else {
    first = WriteDigitsBack(last, magnitude);
  }
  if (value < 0) *--first = '-';
  const auto length = static_cast<std::size_t>(last - first);
  std::memcpy(out, first, kMaxDecimalLength);
  return out + length;
}

LineWriter& LineWriter::Int(long long value) {
  out_ = WriteDecimal(Room(kMaxDecimalLength), value);
  return *this;
}

// Room for all the numbers is reserved once; they go in through a local
// pointer, which the compiler keeps in a register.
LineWriter& LineWriter::Ints(std::initializer_list<int> values) {
  char* out = Room(values.size() * (kMaxDecimalLength + 1));
  for (const int* value = values.begin(); value != values.end(); ++value) {
    if (value != values.begin()) *out++ = ' ';
    out = WriteDecimal(out, *value);
  }
  out_ = out;
  return *this;
}

LineWriter& LineWriter::LeftAligned(long long value, int columns) {
  std::size_t width = static_cast<std::size_t>(columns);
  char* first = Room(kMaxDecimalLength + width);
  out_ = WriteDecimal(first, value);
  while (out_ < first + width) *out_++ = ' ';
  return *this;
}

LineWriter& LineWriter::Hex8(unsigned long value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  std::size_t length = 8;
  for (unsigned long rest = value >> 32; rest != 0; rest >>= 4) ++length;
  char* end = Room(length) + length;
  for (std::size_t i = 0; i < length; ++i, value >>= 4) {
    *--end = kDigits[value % 16];
  }
  out_ += length;
  return *this;
}

}  // namespace plancopy
