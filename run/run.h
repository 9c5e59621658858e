// The conversion run: command line, files, header, dispatch and closing.
#pragma once

#include <cstdio>

// The whole program: returns the exit status (0, 1 or -1).
int PlancopyMain(int argc, char** argv);

// Converts three open streams: writes the header, converts every record,
// closes the three streams and reports what could not be read or written,
// naming the files by the given names. Returns 0, or -1 when a read or a
// write failed.
int ConvertOpenFiles(std::FILE* source, std::FILE* library,
                     std::FILE* destination, const char* sourceName,
                     const char* libraryName, const char* destinationName);
