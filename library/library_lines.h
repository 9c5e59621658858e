// The library lines the size lookup tells apart, shared by every way of
// scanning the library.
#pragma once

#include <cstddef>

namespace plancopy {

// True for the lines between a name line and its size line that the lookup
// passes over, tested on the line as read: further names (a single quote
// first), "REFER..." and " Shee..." in any case.
bool IsPassedOverLine(const char* line);
// The same test on a piece as the reader holds it, `length` bytes not
// zero-terminated: most lines are told apart without a copy.
bool IsPassedOverPiece(const char* piece, std::size_t length);

// Copies a name line, `length` bytes not zero-terminated and starting with
// its quote, into `name` as the index keeps it: up to its first zero byte,
// its trailing blanks trimmed as StrPurge trims them, case-folded, and
// zero-terminated. Returns the copy's length.
std::size_t CopyFoldedName(char* name, const char* line, std::size_t length);

// Reads a size line, `length` bytes not zero-terminated, trimmed and
// without its brace comments: its two integers times 100, saturated; a
// number the line lacks gives 0. A zero byte ends the line.
void ReadSizeNumbers(const char* line, std::size_t length, int* width,
                     int* height);

}  // namespace plancopy
