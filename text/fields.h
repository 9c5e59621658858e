// Reading the fields of a record's arguments as std::sscanf reads them with
// the converters' patterns:
//   Fields(arguments).Float(&x).Comma().Float(&y);
// reads what std::sscanf(arguments, "%f, %f", &x, &y) reads. Once a field
// fails, the fields after it are left as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plancopy {

// The reading of the short numbers nearly every coordinate is, defined
// here so that it is inlined where the coordinates are read.
namespace short_numbers {

inline bool IsDigit(char c) { return static_cast<unsigned char>(c - '0') < 10; }
// Whether the C library's reading of a number surely stops before `c`.
bool EndsPlainNumber(char c);

// Reads a short decimal, [+-]digits[.digits], [+-]digits. or
// [+-].digits, of at most four digits before the point and three after
// it, less than 8192, that the C library ends where this does, and
// stores its thousandths as ScaleCoord scales its float: that float lies
// within half a unit of its last place, 2^-11 at most, of the decimal, so
// 1000 times it lies within 0.49 of the exact thousandths. Adding 0.5 and
// truncating toward zero then gives them, or one more when negative.
// Returns false, leaving *cursor, for any other text.
inline bool ReadShortCoordinate(const char** cursor, int* value) {
  static constexpr std::uint32_t kLimit = 8192000;  // in thousandths
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // Past nine digits the sum wraps, harmlessly: so many go the long way.
  const char* const whole = position;
  std::uint32_t thousandths = 0;
  for (; IsDigit(*position); ++position) {
    thousandths =
        thousandths * 10 + static_cast<std::uint32_t>(*position - '0');
  }
  if (position - whole > 4) return false;
  thousandths *= 1000;
  bool anyDigit = position != whole;
  if (*position == '.') {
    ++position;
    for (std::uint32_t place = 100; place != 0 && IsDigit(*position);
         place /= 10, ++position) {
      thousandths += place * static_cast<std::uint32_t>(*position - '0');
      anyDigit = true;
    }
  }
  // A comma or a parenthesis ends nearly every number; a fourth digit
  // after the point ends none.
  const bool ended =
      *position == ',' || *position == ')' || EndsPlainNumber(*position);
  if (!anyDigit || !ended || thousandths >= kLimit) return false;
  const int scaled = static_cast<int>(thousandths);
  *value = negative && scaled > 0 ? 1 - scaled : scaled;
  *cursor = position;
  return true;
}

}  // namespace short_numbers

class Fields {
 public:
  explicit Fields(const char* text) : cursor_(text) {}

  Fields& Float(float* value);  // %f
  // %f, then scaled as ScaleCoord scales it, without the float in between.
  // Defined here: a drawing is mostly coordinates, and nearly all of them
  // are short decimals after one blank or none.
  Fields& Coordinate(int* value) {
    if (cursor_ != nullptr) {
      const char* number = *cursor_ == ' ' ? cursor_ + 1 : cursor_;
      if (short_numbers::ReadShortCoordinate(&number, value)) {
        cursor_ = number;
        return *this;
      }
    }
    return CoordinateTheLongWay(value);
  }
  Fields& Long(long* value);                  // %ld, saturated at its limits
  Fields& Hexadecimal(unsigned long* value);  // %lX
  // At most `width` bytes up to the next blank, zero-terminated: %Ns.
  Fields& Word(char* word, std::size_t width);
  // ", ": a comma; the blanks after it are those every field skips first.
  // Defined here, as it comes between every two numbers.
  Fields& Comma() {
    if (cursor_ != nullptr) cursor_ = *cursor_ == ',' ? cursor_ + 1 : nullptr;
    return *this;
  }
  Fields& Blank();  // " ": any blanks, none included

 private:
  bool StartField();
  Fields& CoordinateTheLongWay(int* value);
  // Reads the number at the cursor, advancing past it.
  bool ReadFloat(float* value);
  Fields& Fail();

  const char* cursor_;  // nullptr once a field failed
};

}  // namespace plancopy
