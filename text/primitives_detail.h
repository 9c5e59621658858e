// The fast scanner and formatter behind text/scan.h and text/format.h. They
// are compiled in every build, also when the public functions are plain calls
// to the C library, so that one test binary can compare them with it.
#pragma once

#include <cstdarg>
#include <cstddef>
#include <cstdint>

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

// A format read once, so that writing it again and again skips reading it.
// Formats longer than kMaxCompiledFormat bytes, or with more than
// kMaxCompiledSteps conversions, are left unread (`plain` false).
constexpr std::size_t kMaxCompiledFormat = 96;
constexpr int kMaxCompiledSteps = 16;

// A run of literal text, then the conversion after it ('\0' after the last).
struct CompiledStep {
  std::uint8_t literalOffset;  // in CompiledFormat::text
  std::uint8_t literalLength;
  char type;  // 'd', 'X', 's', 'c', '%' or '\0'
  bool bare;  // a bare %d or %s: no flag, width, precision or length
  bool leftAligned;
  bool isLong;
  std::int16_t width;      // 0 when none is given
  std::int16_t precision;  // -1 when none is given
  // Bytes that must stay free after this step's conversion: the most the
  // later literals and bare %d can take, and the slack a literal copy uses.
  std::uint16_t reserveAfter;
};

struct CompiledFormat {
  const char* format = nullptr;  // the text it was read from
  bool plain = false;            // whether its steps write it
  int stepCount = 0;
  std::uint16_t reserveBefore = 0;  // the first step's reserve, its own part in
  CompiledStep steps[kMaxCompiledSteps];
  // The format's bytes, zeros after them: a literal is copied in 16-byte
  // pieces, which may read past its end.
  char text[kMaxCompiledFormat + 16];
};

// Reads `format` into *compiled. Any format will do; one the steps cannot
// write is kept as it is, for FormatCompiledV to hand to FormatFieldsV.
void CompileFormat(const char* format, CompiledFormat* compiled);

// True when *compiled was read from the same text as `format`.
bool IsCompiledFrom(const CompiledFormat& compiled, const char* format);

// FormatFieldsV(buffer, size, compiled.format, args), with the format read
// beforehand: the same return value and bytes.
int FormatCompiledV(char* buffer, std::size_t size,
                    const CompiledFormat& compiled, std::va_list args);

}  // namespace plancopy::fast
