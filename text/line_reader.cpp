#include "text/line_reader.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "text/last_error.h"

namespace plancopy {

namespace {

// What a current editor may write in front of a UTF-8 file's first line.
constexpr unsigned char kByteOrderMark[] = {0xEF, 0xBB, 0xBF};

}  // namespace

constexpr std::size_t kReadAhead = 1 << 16;

LineReader::LineReader(std::FILE* stream)
    : stream_(stream), buffer_(kReadAhead) {}

LineReader::LineReader(std::FILE* stream, std::vector<char>&& buffer)
    : stream_(stream), buffer_(std::move(buffer)) {
  if (buffer_.size() < kReadAhead) buffer_.resize(kReadAhead);
}

char* LineReader::ReadPiece(char* line, int size) {
  std::size_t length = 0;
  const char* piece = NextPiece(static_cast<std::size_t>(size - 1), &length);
  if (piece == nullptr) return nullptr;
  return CopyPiece(line, piece, length);
}

void LineReader::PassOverPiecesNotStartingWith(char first, std::size_t room) {
  if (atStart_ || Stopped()) return;
  const char* piece = buffer_.data() + begin_;
  const char* const end = buffer_.data() + end_;
  while (piece != end && *piece != first) {
    const auto available = static_cast<std::size_t>(end - piece);
    const void* lineEnd =
        std::memchr(piece, '\n', available < room ? available : room);
    if (lineEnd == nullptr) break;  // left to NextPiece
    piece = static_cast<const char*>(lineEnd) + 1;
  }
  begin_ = static_cast<std::size_t>(piece - buffer_.data());
}

// The first piece, a piece that crosses the end of what was read ahead,
// and every read once the reader has stopped.
const char* LineReader::NextPieceFromStream(std::size_t room,
                                            std::size_t* length) {
  if (Stopped()) return nullptr;
  if (atStart_) SkipBufferedByteOrderMark();
  return NextBufferedPiece(room, length);
}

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

// Moves what is left of the buffer to its front and reads more behind it;
// false when nothing more came.
bool LineReader::ReadMoreBehind() {
  if (begin_ > 0) {
    std::memmove(buffer_.data(), buffer_.data() + begin_, end_ - begin_);
    end_ -= begin_;
    begin_ = 0;
  }
  return Refill();
}

// As fgets does: the bytes up to a line end, or `room` of them; a read that
// fails loses the piece it was reading. Nearly every piece lies whole in
// what was read ahead; the others are completed behind the bytes held, so
// that every piece is one run of the buffer.
const char* LineReader::NextBufferedPiece(std::size_t room,
                                          std::size_t* length) {
  if (room > buffer_.size()) buffer_.resize(room);
  std::size_t available = end_ - begin_;
  const void* lineEnd =
      std::memchr(buffer_.data() + begin_, '\n', std::min(available, room));
  while (lineEnd == nullptr && available < room) {
    const std::size_t searched = available;
    if (!ReadMoreBehind()) break;
    available = end_ - begin_;
    lineEnd = std::memchr(buffer_.data() + begin_ + searched, '\n',
                          std::min(available, room) - searched);
  }
  const char* piece = buffer_.data() + begin_;
  if (lineEnd != nullptr) {
    *length =
        static_cast<std::size_t>(static_cast<const char*>(lineEnd) - piece) + 1;
  } else if (available >= room) {
    *length = room;
  } else {
    // The stream ended, or failed, before the piece did.
    if (pendingError_ != 0) return Fail(pendingError_);
    if (available == 0) return nullptr;
    *length = available;
  }
  begin_ += *length;
  return piece;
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

// Keeps the reason and stops every reader sharing the failure.
char* LineReader::Fail(int error) {
  error_ = error;
  shared_->happened = true;
  return nullptr;
}

}  // namespace plancopy
