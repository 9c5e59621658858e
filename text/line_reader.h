// One input file of a run, read line by line, and the significant lines
// the converters take from it.
#pragma once

#include <cstddef>
#include <cstdio>
#include <cstring>
#include <utility>
#include <vector>

namespace plancopy {

// Size of every line buffer: a line carries at most 1023 characters.
constexpr int kLineSize = 1024;

// Whether a read of a run's inputs has failed. The run's readers share one:
// after the first failure every later read of any of them returns nothing,
// so the conversion ends there instead of going on with half its input.
struct ReadFailure {
  bool happened = false;
};

// Wraps a stream the run opened; the run closes it. Whatever a reader needs
// to remember between lines lives here, never in the line routines.
class LineReader {
 public:
  explicit LineReader(std::FILE* stream);
  // Reads into `buffer`, one an earlier reader gave back (see TakeBuffer),
  // so that a run of many drawings sets up one read-ahead for all.
  LineReader(std::FILE* stream, std::vector<char>&& buffer);
  LineReader(const LineReader&) = delete;
  LineReader& operator=(const LineReader&) = delete;

  // Gives the read-ahead back, for the next reader; this one reads no more.
  std::vector<char> TakeBuffer() { return std::move(buffer_); }

  // Makes this reader stop with the others that share `failure`.
  void ShareFailure(ReadFailure& failure) { shared_ = &failure; }

  // The system's error number of that failed read, 0 when none failed.
  int Error() const { return error_; }
  // True once a read of this stream, or of one sharing its failure, failed.
  bool Stopped() const { return shared_->happened; }

  // Reads one piece of a line as fgets does: at most size - 1 characters,
  // line end kept. A byte order mark at the very start of the stream is
  // dropped, and the first piece counts from after it. Returns `line`, or
  // nullptr at the end, on a read error or once the reader has stopped.
  char* ReadPiece(char* line, int size);

  // The next piece as ReadPiece(line, room + 1) would read it, left where
  // the reader holds it, not zero-terminated: valid until the next read.
  // Sets *length (at least 1); nullptr where ReadPiece returns nullptr.
  const char* NextPiece(std::size_t room, std::size_t* length) {
    if (!atStart_ && !Stopped()) {
      // Nearly every piece lies whole in what was read ahead.
      const char* piece = buffer_.data() + begin_;
      const std::size_t available = end_ - begin_;
      const void* lineEnd =
          std::memchr(piece, '\n', available < room ? available : room);
      if (lineEnd != nullptr) {
        *length = static_cast<std::size_t>(static_cast<const char*>(lineEnd) -
                                           piece) +
                  1;
        begin_ += *length;
        return piece;
      }
    }
    return NextPieceFromStream(room, length);
  }

  // The next piece NextPiece(room, ...) would read that is significant: not
  // starting with "#", a line end or a zero byte. The line GetLine(input,
  // line, room + 1) would copy, left in the reader: for callers that look
  // at most lines' first character only. Inline, as every line of a run
  // passes through it.
  const char* NextSignificantPiece(std::size_t room, std::size_t* length) {
    const char* piece;
    while ((piece = NextPiece(room, length)) != nullptr) {
      const char first = piece[0];
      if (first != '#' && first != '\n' && first != '\r' && first != '\0') {
        return piece;
      }
    }
    return nullptr;
  }

  // Passes over the pieces NextPiece(room, ...) would read next while they
  // lie whole in the read-ahead and do not start with `first`: they are
  // not cut out one by one. The reads after it go on as if each had been.
  void PassOverPiecesNotStartingWith(char first, std::size_t room);

  // Reads the stream again from its start, byte order mark included.
  void Rewind();

 private:
  const char* NextPieceFromStream(std::size_t room, std::size_t* length);
  const char* NextBufferedPiece(std::size_t room, std::size_t* length);
  bool ReadMoreBehind();
  bool Refill();
  void SkipBufferedByteOrderMark();
  char* Fail(int error);

  std::FILE* stream_;
  ReadFailure own_;
  ReadFailure* shared_ = &own_;
  int error_ = 0;
  bool atStart_ = true;
  // Read ahead in large pieces; the lines are cut out of it. It grows for a
  // piece larger than itself.
  std::vector<char> buffer_;
  std::size_t begin_ = 0, end_ = 0;
  int pendingError_ = 0;  // of a read that failed after handing some bytes
};

// Copies the `length` bytes of a piece into `line`, zero-terminated;
// returns `line`.
inline char* CopyPiece(char* line, const char* piece, std::size_t length) {
  std::memcpy(line, piece, length);
  line[length] = '\0';
  return line;
}

// Reads the next significant line of `input` into `line` (at most size - 1
// characters, line end kept; a byte order mark at the very start of the file
// is skipped). Lines whose first character is "#", a line end or a zero byte
// are passed over. Returns `line`, or nullptr at end of file, on a read error
// (`input.Error()` tells why), and from then on for every reader sharing
// the failure (`input.Stopped()`).
inline char* GetLine(LineReader& input, char* line, int size) {
  std::size_t length = 0;
  const char* piece =
      input.NextSignificantPiece(static_cast<std::size_t>(size - 1), &length);
  if (piece == nullptr) return nullptr;
  return CopyPiece(line, piece, length);
}

}  // namespace plancopy
