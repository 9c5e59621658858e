// The fast scanner and formatter behind text/scan.h and text/format.h. They
// are compiled in every build, also when the public functions are plain calls
// to the C library, so that one test binary can compare them with it.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace plancopy::fast {

// A format may hold at most this many conversions for the fast scanner.
constexpr int kMaxScanFields = 8;

enum class FieldKind { Float, Long, Hexadecimal, Word };  // %f %ld %lX %Ns

struct ScannedField {
  FieldKind kind;
  float floatValue;
  long longValue;
  unsigned long hexadecimalValue;
  const char* word;  // inside the scanned text, not zero-terminated there
  std::size_t wordLength;
};

// What the fast scanner makes of a text: the return value of sscanf, and
// the values to store in the first `result` fields.
struct ScanOutcome {
  int result;
  ScannedField fields[kMaxScanFields];
};

// Reads `text` as `format` says into *outcome, storing nothing else. Returns
// false when it cannot be sure to read the text as the C library would:
// it decides only formats made of "%f", "%ld", "%lX", "%Ns", " " and "," and
// numbers of the plain forms [+-]digits[.digits], [+-]digits. and [+-].digits;
// see text/scan.cpp.
bool ScanPlainFields(const char* text, const char* format,
                     ScanOutcome* outcome);

// ScanPlainFields, then the stores; std::vsscanf when it cannot decide.
int ScanFieldsV(const char* text, const char* format, std::va_list args)
    __attribute__((format(scanf, 2, 0)));
int ScanFields(const char* text, const char* format, ...)
    __attribute__((format(scanf, 2, 3)));

// True when the fast formatter writes `format` itself: every conversion is
// one it knows (see text/format.cpp), and there are at most 15.
bool IsPlainFormat(const char* format);

// The fast formatter for plain formats; std::vsnprintf for the others.
int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) __attribute__((format(printf, 3, 0)));
int FormatFields(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace plancopy::fast
