// The run's program-wide streams. The size lookup reads the library
// directly, so the streams live here rather than in `main`.
#pragma once

#include <cstdio>

extern std::FILE* FileSdt;
extern std::FILE* FileSdtLib;
extern std::FILE* FileEESchema;

// Set when a read of the library failed. The lookup rewinds the library,
// which clears the stream's own error flag, so the failure is kept here.
extern bool FileSdtLibReadFailed;
