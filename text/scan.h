// Reading the numbers of a record: std::sscanf, made fast for the few
// patterns the record converters use.
#pragma once

#include <cstdarg>

namespace plancopy {

// Same return value and same stores as std::vsscanf(text, format, args), for
// every text. Fast for formats made only of %f, %ld, %lX, %Ns, blanks and
// commas; every other format goes to std::vsscanf.
int ScanFieldsV(const char* text, const char* format, std::va_list args)
    __attribute__((format(scanf, 2, 0)));
int ScanFields(const char* text, const char* format, ...)
    __attribute__((format(scanf, 2, 3)));

}  // namespace plancopy
