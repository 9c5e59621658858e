// Numbers of the plain forms the drawings hold are read here; any other form
// (exponents, hexadecimal floats, infinities, long digit runs) is read by the
// C library for that one field, from where the field starts, which is what
// the whole pattern would make of it: glibc reads "1e, 2" as 1 and 2 but
// "0x, 2" as nothing, for instance.
#include "text/fields.h"

#include <climits>
#include <cstdint>
#include <cstdio>
#include <limits>

#include "text/numbers.h"
#include "text/words.h"

namespace plancopy {

namespace {

using short_numbers::EndsPlainNumber;
using short_numbers::IsDigit;
using short_numbers::ReadShortCoordinate;

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

const char* SkipBlanks(const char* cursor) {
  while (IsScanBlank(*cursor)) ++cursor;
  return cursor;
}

// The value of `digits` digits with `afterPoint` of them after the point,
// when the digits as a whole number are at most 2^24 and at most 10 of them
// follow the point: then that number and its power of ten are exact floats,
// and their quotient in float arithmetic is the correctly rounded value (a
// quotient computed in double from a larger number would be rounded twice,
// which errs next to a halfway point: "0.00014917957742").
bool ShortDecimalValue(std::uint64_t digits, int count, int afterPoint,
                       float* value) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                           1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  // Nineteen digits cannot overflow the sum.
  if (count > 19 || digits > (1U << 24) || afterPoint > 10) return false;
  *value = static_cast<float>(digits) / kPowersOfTen[afterPoint];
  return true;
}

// Adds the digits at *position to *digits, advancing past them; returns
// how many there were. Past 19 the sum may wrap, and the caller gives up.
int AddDigits(const char** position, std::uint64_t* digits) {
  const char* first = *position;
  const char* last = first;
  std::uint64_t sum = *digits;
  for (; IsDigit(*last); ++last) {
    sum = sum * 10 + static_cast<std::uint64_t>(*last - '0');
  }
  *digits = sum;
  *position = last;
  return static_cast<int>(last - first);
}

// Reads a short decimal of the form [+-]digits[.digits], [+-]digits. or
// [+-].digits that the C library ends where this does, and advances *cursor
// past it. Returns false, leaving *cursor, for any other text.
bool ReadShortDecimal(const char** cursor, float* value) {
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  std::uint64_t digits = 0;
  int count = AddDigits(&position, &digits);
  int afterPoint = 0;
  if (*position == '.') {
    ++position;
    afterPoint = AddDigits(&position, &digits);
    count += afterPoint;
  }
  float magnitude = 0;
  if (count == 0 || !EndsPlainNumber(*position) ||
      !ShortDecimalValue(digits, count, afterPoint, &magnitude)) {
    return false;
  }
  // The sign applies after rounding, which is symmetric.
  *value = negative ? -magnitude : magnitude;
  *cursor = position;
  return true;
}

// Reads [+-]digits, advancing *cursor past it. Out-of-range values saturate
// like strtol's, which glibc's scanf uses. Returns false, leaving *cursor,
// when no digit follows the sign.
bool ReadLong(const char** cursor, long* value) {
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // The magnitude of LONG_MIN is one more than LONG_MAX.
  const unsigned long limit = negative
                                  ? static_cast<unsigned long>(LONG_MAX) + 1UL
                                  : static_cast<unsigned long>(LONG_MAX);
  const char* digitsStart = position;
  unsigned long magnitude = 0;
  // As many digits as a long always holds cannot overflow; only longer
  // numbers are checked.
  constexpr int kUncheckedDigits = std::numeric_limits<long>::digits10;
  for (; IsDigit(*position) && position - digitsStart < kUncheckedDigits;
       ++position) {
    magnitude = magnitude * 10 + static_cast<unsigned long>(*position - '0');
  }
  if (position == digitsStart) return false;
  bool overflow = false;
  for (; IsDigit(*position); ++position) {
    const unsigned long digit = static_cast<unsigned long>(*position - '0');
    if (magnitude > (limit - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }

  if (overflow) {
    *value = negative ? LONG_MIN : LONG_MAX;
  } else if (negative) {
    // Negated as unsigned: the magnitude of LONG_MIN fits no long.
    *value = static_cast<long>(0UL - magnitude);
  } else {
    *value = static_cast<long>(magnitude);
  }
  *cursor = position;
  return true;
}

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads 1 to 15 hexadecimal digits that the C library ends where this does,
// advancing *cursor past them. A sign, a "0x" prefix, more digits or a
// letter after them are strtoul's to read: false, leaving *cursor.
bool ReadShortHexadecimal(const char** cursor, unsigned long* value) {
  const char* position = *cursor;
  if (position[0] == '0' && (position[1] == 'x' || position[1] == 'X')) {
    return false;
  }
  unsigned long read = 0;
  int digits = 0;
  for (int digit; digits <= 15 && (digit = HexDigitValue(*position)) >= 0;
       ++position, ++digits) {
    read = read * 16 + static_cast<unsigned long>(digit);
  }
  if (digits == 0 || digits > 15 || !EndsPlainNumber(*position)) return false;
  *value = read;
  *cursor = position;
  return true;
}

}  // namespace

Fields& Fields::Fail() {
  cursor_ = nullptr;
  return *this;
}

// Every field skips the blanks before it; at the end of the text it fails.
bool Fields::StartField() {
  if (cursor_ == nullptr) return false;
  cursor_ = SkipBlanks(cursor_);
  if (*cursor_ != '\0') return true;
  cursor_ = nullptr;
  return false;
}

bool Fields::ReadFloat(float* value) {
  if (ReadShortDecimal(&cursor_, value)) return true;
  float read = 0;
  int used = 0;
  if (std::sscanf(cursor_, "%f%n", &read, &used) != 1) return false;
  *value = read;
  cursor_ += used;
  return true;
}

Fields& Fields::Float(float* value) {
  if (!StartField()) return *this;
  return ReadFloat(value) ? *this : Fail();
}

// The C library's reading of a number would go on over a digit, a point or
// an exponent, and over some letters ("0x", "inf", "nan").
bool short_numbers::EndsPlainNumber(char c) {
  const bool ascii = static_cast<unsigned char>(c) < 0x80;
  return ascii && !IsDigit(c) && c != '.' && !IsAsciiLetter(c);
}

Fields& Fields::CoordinateTheLongWay(int* value) {
  if (!StartField()) return *this;
  if (ReadShortCoordinate(&cursor_, value)) return *this;
  float read = 0;
  if (!ReadFloat(&read)) return Fail();
  *value = ScaleCoord(read);
  return *this;
}

Fields& Fields::Long(long* value) {
  if (!StartField()) return *this;
  return ReadLong(&cursor_, value) ? *this : Fail();
}

Fields& Fields::Hexadecimal(unsigned long* value) {
  if (!StartField()) return *this;
  if (ReadShortHexadecimal(&cursor_, value)) return *this;
  unsigned long read = 0;
  int used = 0;
  if (std::sscanf(cursor_, "%lX%n", &read, &used) != 1) return Fail();
  *value = read;
  cursor_ += used;
  return *this;
}

Fields& Fields::Word(char* word, std::size_t width) {
  if (!StartField()) return *this;
  std::size_t length = 0;
  for (; length < width && cursor_[length] != '\0' &&
         !IsScanBlank(cursor_[length]);
       ++length) {
    word[length] = cursor_[length];
  }
  word[length] = '\0';
  cursor_ += length;
  return *this;
}

Fields& Fields::Blank() {
  if (cursor_ != nullptr) cursor_ = SkipBlanks(cursor_);
  return *this;
}

}  // namespace plancopy
