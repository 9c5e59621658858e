// Reading the fields of a record's arguments as std::sscanf reads them with
// the converters' patterns:
//   Fields(arguments).Float(&x).Comma().Float(&y);
// reads what std::sscanf(arguments, "%f, %f", &x, &y) reads. Once a field
// fails, the fields after it are left as they are.
#pragma once

#include <cstddef>

namespace plancopy {

class Fields {
 public:
  explicit Fields(const char* text) : cursor_(text) {}

  Fields& Float(float* value);  // %f
  // %f, then scaled as ScaleCoord scales it, without the float in between.
  Fields& Coordinate(int* value);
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
  // Reads the number at the cursor, advancing past it.
  bool ReadFloat(float* value);
  Fields& Fail();

  const char* cursor_;  // nullptr once a field failed
};

}  // namespace plancopy
