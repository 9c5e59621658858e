#include <algorithm>
#include <cerrno>
#include <cstring>

#include "text/last_error.h"
#include "text/text.h"

namespace plancopy {

namespace {

// What a current editor may write in front of a UTF-8 file's first line.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

bool IsSignificant(const char* line) {
  char first = line[0];
  return first != '#' && first != '\n' && first != '\r' && first != '\0';
}

// Bytes 0x80-0xFF are negative as signed characters and so count as blanks.
bool IsBlank(char c) { return c != '\0' && static_cast<signed char>(c) <= 32; }

}  // namespace

#ifdef PLANCOPY_PLAIN_PRIMITIVES

LineReader::LineReader(std::FILE* stream) : stream_(stream) {}

char* LineReader::ReadPiece(char* line, int size) {
  if (Stopped()) return nullptr;
  if (atStart_) return ReadFirstPiece(line, size);
  if (std::fgets(line, size, stream_) != nullptr) return line;
  if (std::ferror(stream_)) return Fail(LastError());
  return nullptr;
}

#else

constexpr std::size_t kReadAhead = 1 << 16;

LineReader::LineReader(std::FILE* stream)
    : stream_(stream), buffer_(kReadAhead) {}

char* LineReader::ReadPiece(char* line, int size) {
  if (Stopped()) return nullptr;
  if (atStart_) SkipBufferedByteOrderMark();
  return ReadBufferedPiece(line, size);
}

#endif

void LineReader::Rewind() {
  std::rewind(stream_);
  atStart_ = true;
  begin_ = end_ = 0;
  pendingError_ = 0;
}

// Reads ahead after what the buffer holds; false at the end of the stream,
// or when it failed. A failure after some bytes is kept until they are used.
bool LineReader::Refill() {
  if (pendingError_ != 0) return false;
  if (begin_ == end_) begin_ = end_ = 0;
  std::size_t read =
      std::fread(buffer_.data() + end_, 1, buffer_.size() - end_, stream_);
  end_ += read;
  if (std::ferror(stream_)) pendingError_ = LastError();
  return read > 0;
}

// As fgets does: the bytes up to a line end, or size - 1 of them; a read
// that fails loses the piece it was reading.
char* LineReader::ReadBufferedPiece(char* line, int size) {
  std::size_t room = static_cast<std::size_t>(size - 1), copied = 0;
  // Nearly every line lies whole in what was read ahead.
  const char* ahead = buffer_.data() + begin_;
  const void* wholeLineEnd =
      std::memchr(ahead, '\n', std::min(end_ - begin_, room));
  if (wholeLineEnd != nullptr) {
    std::size_t length = static_cast<std::size_t>(
                             static_cast<const char*>(wholeLineEnd) - ahead) +
                         1;
    std::memcpy(line, ahead, length);
    line[length] = '\0';
    begin_ += length;
    return line;
  }
  bool lineEnded = false;
  while (copied < room && !lineEnded) {
    if (begin_ == end_ && !Refill()) break;
    const char* start = buffer_.data() + begin_;
    std::size_t available = std::min(end_ - begin_, room - copied);
    const void* lineEnd = std::memchr(start, '\n', available);
    std::size_t taken = lineEnd == nullptr
                            ? available
                            : static_cast<std::size_t>(
                                  static_cast<const char*>(lineEnd) - start) +
                                  1;
    std::memcpy(line + copied, start, taken);
    copied += taken;
    begin_ += taken;
    lineEnded = lineEnd != nullptr;
  }
  bool pieceEnded = lineEnded || copied == room;
  if (!pieceEnded && pendingError_ != 0) return Fail(pendingError_);
  if (copied == 0) return nullptr;
  line[copied] = '\0';
  return line;
}

// The mark is looked for in the first bytes read, however few a pipe gives
// at a time.
void LineReader::SkipBufferedByteOrderMark() {
  atStart_ = false;
  while (end_ - begin_ < sizeof kByteOrderMark && Refill()) {
  }
  if (end_ - begin_ >= sizeof kByteOrderMark &&
      std::memcmp(buffer_.data() + begin_, kByteOrderMark,
                  sizeof kByteOrderMark) == 0) {
    begin_ += sizeof kByteOrderMark;
  }
}

// Byte by byte up to the first that differs from the mark, so that nothing
// has to be pushed back: the bytes read are the line's unless they were the
// whole mark. A pipe reads as a file does.
int LineReader::TakeByteOrderMark(char* line, int room) {
  int read = 0;
  for (unsigned char markByte : kByteOrderMark) {
    if (read == room) return read;
    int c = std::getc(stream_);
    if (c == EOF) return read;
    line[read++] = static_cast<char>(c);
    if (c != markByte) return read;
  }
  return 0;
}

char* LineReader::ReadFirstPiece(char* line, int size) {
  atStart_ = false;
  int held = TakeByteOrderMark(line, size - 1);
  if (std::ferror(stream_)) return Fail(LastError());
  bool pieceEnded = held > 0 && (line[held - 1] == '\n' || held == size - 1);
  if (!pieceEnded) {
    if (std::fgets(line + held, size - held, stream_) != nullptr) return line;
    if (std::ferror(stream_)) return Fail(LastError());
    if (held == 0) return nullptr;  // an empty file, or only the mark
  }
  line[held] = '\0';
  return line;
}

// Keeps the reason and stops every reader sharing the failure.
char* LineReader::Fail(int error) {
  error_ = error;
  shared_->happened = true;
  return nullptr;
}

char* GetLine(LineReader& input, char* line, int size) {
  while (input.ReadPiece(line, size) != nullptr) {
    if (IsSignificant(line)) return line;
  }
  return nullptr;
}

char* StrPurge(char* text) {
  char* first = text;
  while (IsBlank(*first)) ++first;
  char* last = first + std::strlen(first);
  while (last > first && IsBlank(last[-1])) *--last = '\0';
  return first;
}

}  // namespace plancopy
