#include <cerrno>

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

char* LineReader::ReadPiece(char* line, int size) {
  if (Stopped()) return nullptr;
  if (atStart_) return ReadFirstPiece(line, size);
  if (std::fgets(line, size, stream_) != nullptr) return line;
  if (std::ferror(stream_)) return Fail();
  return nullptr;
}

void LineReader::Rewind() {
  std::rewind(stream_);
  atStart_ = true;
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
  if (std::ferror(stream_)) return Fail();
  bool pieceEnded = held > 0 && (line[held - 1] == '\n' || held == size - 1);
  if (!pieceEnded) {
    if (std::fgets(line + held, size - held, stream_) != nullptr) return line;
    if (std::ferror(stream_)) return Fail();
    if (held == 0) return nullptr;  // an empty file, or only the mark
  }
  line[held] = '\0';
  return line;
}

// Keeps the reason and stops every reader sharing the failure.
char* LineReader::Fail() {
  error_ = errno != 0 ? errno : EIO;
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
  char* last = first;
  while (*last != '\0') ++last;
  while (last > first && IsBlank(last[-1])) *--last = '\0';
  return first;
}

}  // namespace plancopy
