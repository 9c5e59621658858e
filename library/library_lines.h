// The library lines the size lookup tells apart, shared by every way of
// scanning the library.
#pragma once

namespace plancopy {

// True for the lines between a name line and its size line that the lookup
// passes over, tested on the line as read: further names (a single quote
// first), "REFER..." and " Shee..." in any case.
bool IsPassedOverLine(const char* line);

// Reads a size line, trimmed in place, without its brace comments: its two
// integers times 100, saturated; a number the line lacks gives 0.
void ReadSizeNumbers(char* line, int* width, int* height);

}  // namespace plancopy
