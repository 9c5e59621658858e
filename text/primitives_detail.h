// The fast scanner and formatter behind text/scan.h and text/format.h. They
// are compiled in every build, also when the public functions are plain calls
// to the C library, so that one test binary can compare them with it.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace plancopy::fast {

// A format may hold at most this many conversions for the fast scanner.
constexpr int kMaxScanFields = 8;

struct ScannedField {
  bool isFloat;  // %f, else %ld
  float floatValue;
  long longValue;
};

// What the fast scanner makes of a text. When it cannot be sure to read the
// text as the C library would, `decided` is false and nothing else counts.
// Otherwise `result` is the return value of sscanf and the first `result`
// fields hold the values to store.
struct ScanOutcome {
  bool decided;
  int result;
  ScannedField fields[kMaxScanFields];
};

// Reads `text` as `format` says, without storing anything. Decides only
// formats made of "%f", "%ld", " " and "," and numbers of the plain forms
// [+-]digits[.digits], [+-]digits. and [+-].digits; see text/scan.cpp.
ScanOutcome ScanPlainFields(const char* text, const char* format);

// ScanPlainFields, then the stores; std::vsscanf when it is undecided.
int ScanFieldsV(const char* text, const char* format, std::va_list args)
    __attribute__((format(scanf, 2, 0)));
int ScanFields(const char* text, const char* format, ...)
    __attribute__((format(scanf, 2, 3)));

// True when every conversion of `format` is one the fast formatter writes
// itself.
bool IsPlainFormat(const char* format);

// The fast formatter for plain formats; std::vsnprintf for the others.
int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) __attribute__((format(printf, 3, 0)));
int FormatFields(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace plancopy::fast
