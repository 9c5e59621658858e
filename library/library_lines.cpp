#include "library/library_lines.h"

#include <cstdio>
#include <cstring>

#include "text/line_reader.h"
#include "text/numbers.h"
#include "text/words.h"

namespace plancopy {

namespace {

// A size line as its numbers are read: past its leading blanks, up to its
// end or its first zero byte, without its brace comments, each from an
// opening brace to the next closing brace. It is read from a copy, whose
// terminating zero is the only end the reading looks for.
class SizeText {
 public:
  SizeText(const char* line, std::size_t length)
      : at_(CopyPiece(copy_, line, length)) {
    while (IsTrimmedBlank(*at_)) ++at_;
    PassComments();
  }

  // The next character, 0 at the end.
  char Peek() const { return *at_; }
  void Advance() {
    ++at_;
    PassComments();
  }

 private:
  // An unclosed comment runs to the end.
  void PassComments() {
    while (*at_ == '{') {
      const char* close = std::strchr(at_, '}');
      at_ = close != nullptr ? close + 1 : at_ + std::strlen(at_);
    }
  }

  char copy_[kLineSize];
  const char* at_;
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Past this magnitude every size saturates alike.
constexpr long long kSaturated = 1LL << 32;

// Reads an integer as scanf's %ld does, after the blanks before it; false
// when it has no digits. Its magnitude stops growing past kSaturated.
bool ReadNumber(SizeText& text, long long* value) {
  while (IsScanBlank(text.Peek())) text.Advance();
  const bool negative = text.Peek() == '-';
  if (negative || text.Peek() == '+') text.Advance();
  if (!IsDigit(text.Peek())) return false;
  long long magnitude = 0;
  for (char c; IsDigit(c = text.Peek()); text.Advance()) {
    if (magnitude < kSaturated) magnitude = magnitude * 10 + (c - '0');
  }
  *value = negative ? -magnitude : magnitude;
  return true;
}

// The length of both prefixes a passed-over line may start with.
constexpr std::size_t kPrefixLength = 5;

// Whether the piece begins with `prefix`, kPrefixLength characters in lower
// case, its letters in any case. Its first character chose the prefix and
// is not compared again.
bool PieceStartsWithNoCase(const char* piece, std::size_t length,
                           const char* prefix) {
  if (length < kPrefixLength) return false;
  for (std::size_t i = 1; i < kPrefixLength; ++i) {
    if (FoldCase(piece[i]) != prefix[i]) return false;
  }
  return true;
}

}  // namespace

bool IsPassedOverLine(const char* line) {
  return IsPassedOverPiece(line, std::strlen(line));
}

bool IsPassedOverPiece(const char* piece, std::size_t length) {
  switch (piece[0]) {
    case '\'':
      return true;
    case 'R':
    case 'r':
      return PieceStartsWithNoCase(piece, length, "refer");
    case ' ':
      return PieceStartsWithNoCase(piece, length, " shee");
    default:
      return false;
  }
}

std::size_t CopyFoldedName(char* name, const char* line, std::size_t length) {
  const void* zero = std::memchr(line, '\0', length);
  if (zero != nullptr) {
    length = static_cast<std::size_t>(static_cast<const char*>(zero) - line);
  }
  std::size_t copied = length;
  for (std::size_t i = 0; i < length; ++i) name[i] = FoldCase(line[i]);
  while (copied > 0 && IsTrimmedBlank(name[copied - 1])) --copied;
  name[copied] = '\0';
  return copied;
}

void ReadSizeNumbers(const char* line, std::size_t length, int* width,
                     int* height) {
  SizeText text(line, length);
  long long numbers[2] = {0, 0};
  // One place that reads a number, so that the compiler writes the reading
  // in line: a size line makes no call per number. The second is read only
  // after the first.
  for (long long& number : numbers) {
    if (!ReadNumber(text, &number)) break;
  }
  *width = ClampToInt(100LL * ClampToInt(numbers[0]));
  *height = ClampToInt(100LL * ClampToInt(numbers[1]));
}

}  // namespace plancopy
