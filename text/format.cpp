// The fast formatter writes the conversions the record converters use: %d,
// %ld, %X and %lX with the "-" flag, a width and a precision, %s and %c with
// the "-" flag and a width, and %%. A format holding anything else goes to
// std::vsnprintf as a whole.
#include "text/format.h"

#include <climits>
#include <cstdio>
#include <cstring>

#include "text/primitives_detail.h"

namespace plancopy::fast {
namespace {

// Widths and precisions of more digits go to the C library, which also
// decides what happens past INT_MAX.
constexpr int kMaxSizeDigits = 4;

struct Conversion {
  bool leftAligned;
  int width;      // 0 when none is given
  int precision;  // -1 when none is given
  bool isLong;
  char type;  // 'd', 'X', 's', 'c' or '%'
};

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// Reads a decimal of at most kMaxSizeDigits digits; false when longer.
bool ReadSize(const char** cursor, int* size) {
  int value = 0;
  int digits = 0;
  for (; IsDigit(**cursor); ++*cursor, ++digits) {
    if (digits == kMaxSizeDigits) return false;
    value = value * 10 + (**cursor - '0');
  }
  *size = value;
  return true;
}

bool IsPlainConversion(const Conversion& conversion) {
  switch (conversion.type) {
    case 'd':
    case 'X':
      return true;
    case 's':
    case 'c':
      return !conversion.isLong && conversion.precision < 0;
    default:
      return false;
  }
}

// Reads the conversion whose "%" *cursor is at and advances *cursor past it.
// Returns false for a conversion the fast formatter does not write: another
// flag ("0" included, which a width cannot start with), "*", another length
// or type, a precision on %s or %c.
bool ReadConversion(const char** cursor, Conversion* conversion) {
  const char* position = *cursor + 1;
  if (*position == '%') {
    *conversion = Conversion{false, 0, -1, false, '%'};
    *cursor = position + 1;
    return true;
  }
  conversion->leftAligned = false;
  for (; *position == '-'; ++position) conversion->leftAligned = true;
  if (*position == '0' || !ReadSize(&position, &conversion->width)) {
    return false;
  }
  conversion->precision = -1;
  if (*position == '.') {
    ++position;
    if (!ReadSize(&position, &conversion->precision)) return false;
  }
  conversion->isLong = *position == 'l';
  if (conversion->isLong) ++position;
  conversion->type = *position;
  if (!IsPlainConversion(*conversion)) return false;
  *cursor = position + 1;
  return true;
}

// The output so far, cut as vsnprintf cuts it: at most size - 1 characters
// are kept, and `length` counts them all.
struct BoundedOutput {
  char* buffer;
  std::size_t size;
  std::size_t length;

  void Append(const char* text, std::size_t count) {
    if (length + 1 < size) {
      const std::size_t room = size - 1 - length;
      std::memcpy(buffer + length, text, count < room ? count : room);
    }
    length += count;
  }

  void AppendRepeated(char c, std::size_t count) {
    if (length + 1 < size) {
      const std::size_t room = size - 1 - length;
      std::memset(buffer + length, c, count < room ? count : room);
    }
    length += count;
  }

  void Terminate() {
    if (size > 0) buffer[length < size ? length : size - 1] = '\0';
  }
};

// `text` padded with blanks to the conversion's width.
void AppendPadded(BoundedOutput* output, const Conversion& conversion,
                  const char* text, std::size_t count) {
  const std::size_t width = static_cast<std::size_t>(conversion.width);
  const std::size_t padding = width > count ? width - count : 0;
  if (!conversion.leftAligned) output->AppendRepeated(' ', padding);
  output->Append(text, count);
  if (conversion.leftAligned) output->AppendRepeated(' ', padding);
}

// Writes `magnitude` in `base` with the conversion's sign, precision and
// width. A precision of 0 writes no digit for 0.
void AppendInteger(BoundedOutput* output, const Conversion& conversion,
                   bool negative, unsigned long magnitude, unsigned base) {
  static constexpr char kDigits[] = "0123456789ABCDEF";
  // Digits are made from the last one, at the end of the buffer.
  char digits[20];  // enough for any unsigned long, even in base 10
  char* const digitsEnd = digits + sizeof digits;
  char* first = digitsEnd;
  for (; magnitude != 0; magnitude /= base)
    *--first = kDigits[magnitude % base];
  const std::size_t digitCount = static_cast<std::size_t>(digitsEnd - first);
  const std::size_t precision =
      conversion.precision < 0 ? 1
                               : static_cast<std::size_t>(conversion.precision);
  const std::size_t zeros = precision > digitCount ? precision - digitCount : 0;
  const std::size_t length = (negative ? 1 : 0) + zeros + digitCount;
  const std::size_t width = static_cast<std::size_t>(conversion.width);
  const std::size_t padding = width > length ? width - length : 0;

  if (!conversion.leftAligned) output->AppendRepeated(' ', padding);
  if (negative) output->Append("-", 1);
  output->AppendRepeated('0', zeros);
  output->Append(first, digitCount);
  if (conversion.leftAligned) output->AppendRepeated(' ', padding);
}

void AppendSigned(BoundedOutput* output, const Conversion& conversion,
                  long value) {
  // The magnitude of LONG_MIN only fits unsigned.
  const unsigned long magnitude = value < 0
                                      ? 0UL - static_cast<unsigned long>(value)
                                      : static_cast<unsigned long>(value);
  AppendInteger(output, conversion, value < 0, magnitude, 10);
}

void AppendString(BoundedOutput* output, const Conversion& conversion,
                  const char* text) {
  // glibc prints a null string so.
  if (text == nullptr) text = "(null)";
  AppendPadded(output, conversion, text, std::strlen(text));
}

void AppendConversion(BoundedOutput* output, const Conversion& conversion,
                      std::va_list args) {
  switch (conversion.type) {
    case 'd':
      AppendSigned(output, conversion,
                   conversion.isLong ? va_arg(args, long) : va_arg(args, int));
      break;
    case 'X':
      AppendInteger(output, conversion, false,
                    conversion.isLong ? va_arg(args, unsigned long)
                                      : va_arg(args, unsigned int),
                    16);
      break;
    case 's':
      AppendString(output, conversion, va_arg(args, const char*));
      break;
    case 'c': {
      const char c = static_cast<char>(va_arg(args, int));
      AppendPadded(output, conversion, &c, 1);
      break;
    }
    default:
      output->Append("%", 1);
      break;
  }
}

// Writes the plain `format`; false, once the output grows past INT_MAX
// characters, which the C library reports in its own way.
bool WritePlainFormat(BoundedOutput* output, const char* format,
                      std::va_list args) {
  for (const char* cursor = format; *cursor != '\0';) {
    if (*cursor != '%') {
      const char* end = std::strchr(cursor, '%');
      if (end == nullptr) end = cursor + std::strlen(cursor);
      output->Append(cursor, static_cast<std::size_t>(end - cursor));
      cursor = end;
    } else {
      Conversion conversion{};
      ReadConversion(&cursor, &conversion);
      AppendConversion(output, conversion, args);
    }
    if (output->length > static_cast<std::size_t>(INT_MAX)) return false;
  }
  return true;
}

}  // namespace

bool IsPlainFormat(const char* format) {
  for (const char* cursor = std::strchr(format, '%'); cursor != nullptr;
       cursor = std::strchr(cursor, '%')) {
    Conversion conversion{};
    if (!ReadConversion(&cursor, &conversion)) return false;
  }
  return true;
}

int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) {
  if (!IsPlainFormat(format)) return std::vsnprintf(buffer, size, format, args);
  BoundedOutput output{buffer, size, 0};
  // A copy of the arguments, so that the originals still serve the C library
  // when the output gets too long.
  std::va_list plainArgs;
  va_copy(plainArgs, args);
  const bool written = WritePlainFormat(&output, format, plainArgs);
  va_end(plainArgs);
  if (!written) return std::vsnprintf(buffer, size, format, args);
  output.Terminate();
  return static_cast<int>(output.length);
}

int FormatFields(char* buffer, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = FormatFieldsV(buffer, size, format, args);
  va_end(args);
  return result;
}

}  // namespace plancopy::fast

namespace plancopy {

int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) {
#ifdef PLANCOPY_PLAIN_PRIMITIVES
  return std::vsnprintf(buffer, size, format, args);
#else
  return fast::FormatFieldsV(buffer, size, format, args);
#endif
}

int FormatFields(char* buffer, std::size_t size, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = FormatFieldsV(buffer, size, format, args);
  va_end(args);
  return result;
}

}  // namespace plancopy
