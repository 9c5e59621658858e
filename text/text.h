// Line reading and the small text routines every record converter shares.
#pragma once

#include <cstddef>
#include <string>

#include "text/line_reader.h"

namespace plancopy {

// Size of every line buffer: a line carries at most 1023 characters.
constexpr int kLineSize = 1024;

// Reads the next significant line of `input` into `line` (at most size - 1
// characters, line end kept; a byte order mark at the very start of the file
// is skipped). Lines whose first character is "#", a line end or a zero byte
// are passed over. Returns `line`, or nullptr at end of file, on a read error
// (`input.Failed()`), and from then on for every reader sharing the failure
// (`input.Stopped()`).
char* GetLine(LineReader& input, char* line, int size);

// The line GetLine(input, line, room + 1) would copy, left in the reader:
// not zero-terminated, valid until the next read; *length is set. For
// callers that look at most lines' first character only.
const char* NextSignificantPiece(LineReader& input, std::size_t room,
                                 std::size_t* length);

// Copies the `length` bytes of a piece into `line`, zero-terminated;
// returns `line`.
char* CopyPiece(char* line, const char* piece, std::size_t length);

// Trims `text` in place: trailing blanks are overwritten with zeros, leading
// blanks stay in the buffer. A blank is a non-zero byte whose signed value is
// at most 32 (so 0x80-0xFF count as blanks). Returns the first kept character.
char* StrPurge(char* text);

// Copies the first single-quoted text of `source` into `destination`, at
// most limit - 1 characters; a doubled quote inside it stands for one quote.
// Without a closing quote the text runs to the end of `source`. The
// destination is always zero-terminated, and empty when there is no quote.
void ReadDelimitedText(char* destination, const char* source,
                       std::size_t limit);

// Returns the position of the count-th single quote of `text` that opens or
// closes a quoted text, or of its terminating zero when it holds fewer. A
// doubled quote inside a text is part of the text and is not counted.
const char* SkipQuotes(const char* text, int count);

// Replaces every space (0x20) of `text`, in place, by `replacement`.
void ChangeSpaces(char* text, char replacement);

// Whether `text` holds a double quote or a backslash, which a double-quoted
// field of today's editor escapes.
bool NeedsEscapes(const char* text);
// `text` as a double-quoted field of today's editor holds it: a backslash
// before each double quote and each backslash, which it reads back as the
// text itself.
std::string EscapedText(const char* text);

// Turns a source number into destination units: value times 1000 plus 0.5,
// truncated toward zero. NaN gives 0; values outside the 32-bit range give
// the nearest limit.
int ScaleCoord(float value);

// The nearest 32-bit integer to `value`: sums of coordinates are computed
// wide and saturated when written.
int ClampToInt(long long value);

// Case-insensitive comparisons fold only the letters A to Z. Defined here,
// as the keyword search calls it for every keyword of every line.
inline char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}
bool StartsWithNoCase(const char* text, const char* prefix);
bool EqualsNoCase(const char* first, const char* second);

// Where a record's arguments begin: one character past its keyword, which
// is skipped unread. A line that ends right after the keyword has empty
// arguments (its terminating zero).
const char* RecordArguments(const char* line, std::size_t keywordLength);

// The arguments of `text` when it begins with `keyword` (compared as
// StartsWithNoCase does), else nullptr.
const char* ArgumentsAfterKeyword(const char* text, const char* keyword);

// Finds the next word at or after `text`: a run of characters none of which
// is in `separators`. Sets *word to it and returns its length, or 0 when the
// string holds no further word.
std::size_t FindWord(const char* text, const char* separators,
                     const char** word);

// True when the word of `length` characters at `word` is exactly `expected`.
bool WordIs(const char* word, std::size_t length, const char* expected);

}  // namespace plancopy
