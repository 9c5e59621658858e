#include "text/destination.h"

#include <cerrno>
#include <cstring>

namespace plancopy {

namespace {

constexpr std::size_t kBufferBytes = 1 << 16;

// Enough for any long long in decimal, its sign included.
constexpr std::size_t kMaxDecimalLength = 20;

// Writes `value` in decimal at `out`; returns the number of characters.
std::size_t WriteDecimal(char* out, long long value) {
  // The magnitude of LLONG_MIN fits no long long.
  unsigned long long magnitude = static_cast<unsigned long long>(value);
  if (value < 0) magnitude = 0 - magnitude;
  char digits[kMaxDecimalLength];
  char* first = digits + sizeof digits;
  do {
    *--first = static_cast<char>('0' + magnitude % 10);
    magnitude /= 10;
  } while (magnitude != 0);
  if (value < 0) *--first = '-';
  std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(out, first, length);
  return length;
}

}  // namespace

Destination::Destination(std::FILE* stream)
    : stream_(stream), buffer_(kBufferBytes) {}

void Destination::Put(const char* text) { Line().Text(text); }

char* Destination::Room(std::size_t count) {
  if (count > buffer_.size() - used_) Flush();
  if (count > buffer_.size()) buffer_.resize(count);
  return buffer_.data() + used_;
}

void Destination::Advance(std::size_t count) {
  used_ += count;
  size_ += static_cast<long long>(count);
}

int Destination::Flush() {
  if (used_ > 0) {
    Check(std::fwrite(buffer_.data(), 1, used_, stream_) == used_);
    used_ = 0;
  }
  return error_;
}

// The stream discards what it could not write, so a later flush succeeds:
// the reason is kept at once.
void Destination::Check(bool written) {
  if (!written && error_ == 0) error_ = errno != 0 ? errno : EIO;
}

LineWriter& LineWriter::Text(const char* text) {
  std::size_t length = std::strlen(text);
  std::memcpy(destination_.Room(length), text, length);
  destination_.Advance(length);
  return *this;
}

LineWriter& LineWriter::Char(char c) {
  *destination_.Room(1) = c;
  destination_.Advance(1);
  return *this;
}

LineWriter& LineWriter::Int(long long value) {
  destination_.Advance(
      WriteDecimal(destination_.Room(kMaxDecimalLength), value));
  return *this;
}

LineWriter& LineWriter::Ints(std::initializer_list<long long> values) {
  const char* separator = "";
  for (long long value : values) {
    Text(separator).Int(value);
    separator = " ";
  }
  return *this;
}

LineWriter& LineWriter::LeftAligned(long long value, int columns) {
  std::size_t width = static_cast<std::size_t>(columns);
  char* out = destination_.Room(kMaxDecimalLength + width);
  std::size_t length = WriteDecimal(out, value);
  if (length < width) {
    std::memset(out + length, ' ', width - length);
    length = width;
  }
  destination_.Advance(length);
  return *this;
}

LineWriter& LineWriter::Hex8(unsigned long value) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  char digits[2 * sizeof value];
  char* first = digits + sizeof digits;
  do {
    *--first = kDigits[value % 16];
    value /= 16;
  } while (value != 0);
  while (digits + sizeof digits - first < 8) *--first = '0';
  std::size_t length = static_cast<std::size_t>(digits + sizeof digits - first);
  std::memcpy(destination_.Room(length), first, length);
  destination_.Advance(length);
  return *this;
}

}  // namespace plancopy
