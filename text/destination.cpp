#include "text/destination.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>

#include "text/format.h"

namespace plancopy {

#ifdef PLANCOPY_PLAIN_PRIMITIVES

Destination::Destination(std::FILE* stream) : stream_(stream) {}

void Destination::Put(const char* text) {
  Check(std::fputs(text, stream_) != EOF);
  size_ += static_cast<long long>(std::strlen(text));
}

void Destination::Print(const char* format, ...) {
  std::va_list values;
  va_start(values, format);
  int length = std::vfprintf(stream_, format, values);
  Check(length >= 0);
  if (length > 0) size_ += length;
  va_end(values);
}

#else

constexpr std::size_t kBufferBytes = 1 << 16;

Destination::Destination(std::FILE* stream)
    : stream_(stream), buffer_(kBufferBytes) {}

void Destination::Put(const char* text) { Write(text, std::strlen(text)); }

// Formats in place when the line fits what is left of the buffer, else
// again after emptying it; a line larger than the whole buffer goes to the
// stream as the C library writes it.
void Destination::Print(const char* format, ...) {
  std::va_list values, again;
  va_start(values, format);
  va_copy(again, values);
  std::size_t room = buffer_.size() - used_;
  int length = FormatFieldsV(buffer_.data() + used_, room, format, values);
  if (length > 0) size_ += length;
  if (length < 0) {
    Check(false);
  } else if (static_cast<std::size_t>(length) < room) {
    used_ += static_cast<std::size_t>(length);
  } else {
    Flush();
    if (static_cast<std::size_t>(length) < buffer_.size()) {
      FormatFieldsV(buffer_.data(), buffer_.size(), format, again);
      used_ = static_cast<std::size_t>(length);
    } else {
      Check(std::vfprintf(stream_, format, again) >= 0);
    }
  }
  va_end(again);
  va_end(values);
}

void Destination::Write(const char* bytes, std::size_t count) {
  size_ += static_cast<long long>(count);
  if (count > buffer_.size() - used_) Flush();
  if (count > buffer_.size()) {
    Check(std::fwrite(bytes, 1, count, stream_) == count);
    return;
  }
  std::memcpy(buffer_.data() + used_, bytes, count);
  used_ += count;
}

#endif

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

}  // namespace plancopy
