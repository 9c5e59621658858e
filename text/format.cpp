// The fast formatter writes the conversions the record converters use: %d,
// %ld, %X and %lX with the "-" flag, a width and a precision, %s and %c with
// the "-" flag and a width, and %%. A format holding anything else, or more
// than kMaxPieces - 1 conversions, goes to std::vsnprintf as a whole.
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

// A format is read once into pieces: a run of literal text, then the
// conversion that follows it (none after the last run).
constexpr int kMaxPieces = 16;

struct Piece {
  const char* literal;
  std::size_t literalLength;
  bool hasConversion;
  Conversion conversion;
};

struct PlainFormat {
  int pieceCount;
  Piece pieces[kMaxPieces];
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

  // How many more characters the buffer keeps.
  std::size_t Room() const { return length + 1 < size ? size - 1 - length : 0; }

  void Append(const char* text, std::size_t count) {
    const std::size_t kept = count < Room() ? count : Room();
    if (kept > 0) std::memcpy(buffer + length, text, kept);
    length += count;
  }

  void AppendRepeated(char c, std::size_t count) {
    const std::size_t kept = count < Room() ? count : Room();
    if (kept > 0) std::memset(buffer + length, c, kept);
    length += count;
  }

  void AppendChar(char c) {
    if (Room() > 0) buffer[length] = c;
    ++length;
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

// Room for the digits of any unsigned long, even in decimal.
constexpr std::size_t kMaxDigits = 20;

// Writes the digits of `magnitude` to end just before `end`, none for 0;
// returns where they start. An int's digits come quicker in its own width.
template <typename Unsigned>
char* WriteDecimalDigits(Unsigned magnitude, char* end) {
  for (; magnitude != 0; magnitude /= 10) {
    *--end = static_cast<char>('0' + magnitude % 10);
  }
  return end;
}

char* WriteHexadecimalDigits(unsigned long magnitude, char* end) {
  for (; magnitude != 0; magnitude >>= 4) {
    *--end = "0123456789ABCDEF"[magnitude & 0xF];
  }
  return end;
}

// Writes the `count` digits at `digits` with the conversion's sign,
// precision and width. The default precision of 1 writes 0 as "0", an
// explicit 0 writes no digit at all.
void AppendInteger(BoundedOutput* output, const Conversion& conversion,
                   bool negative, const char* digits, std::size_t count) {
  const std::size_t precision =
      conversion.precision < 0 ? 1
                               : static_cast<std::size_t>(conversion.precision);
  const std::size_t zeros = precision > count ? precision - count : 0;
  const std::size_t length = (negative ? 1 : 0) + zeros + count;
  const std::size_t width = static_cast<std::size_t>(conversion.width);
  const std::size_t padding = width > length ? width - length : 0;

  if (!conversion.leftAligned) output->AppendRepeated(' ', padding);
  if (negative) output->AppendChar('-');
  output->AppendRepeated('0', zeros);
  output->Append(digits, count);
  if (conversion.leftAligned) output->AppendRepeated(' ', padding);
}

// The magnitude of `value` in the unsigned type of its width, the only one
// that holds the magnitude of INT_MIN or LONG_MIN.
template <typename Signed, typename Unsigned>
Unsigned Magnitude(Signed value) {
  return value < 0 ? static_cast<Unsigned>(0U - static_cast<Unsigned>(value))
                   : static_cast<Unsigned>(value);
}

template <typename Signed, typename Unsigned>
void AppendSigned(BoundedOutput* output, const Conversion& conversion,
                  Signed value) {
  char digits[kMaxDigits];
  char* const end = digits + kMaxDigits;
  const char* first =
      WriteDecimalDigits(Magnitude<Signed, Unsigned>(value), end);
  AppendInteger(output, conversion, value < 0, first,
                static_cast<std::size_t>(end - first));
}

void AppendHexadecimal(BoundedOutput* output, const Conversion& conversion,
                       unsigned long value) {
  char digits[kMaxDigits];
  char* const end = digits + kMaxDigits;
  const char* first = WriteHexadecimalDigits(value, end);
  AppendInteger(output, conversion, false, first,
                static_cast<std::size_t>(end - first));
}

void AppendString(BoundedOutput* output, const Conversion& conversion,
                  const char* text) {
  // glibc prints a null string so.
  if (text == nullptr) text = "(null)";
  AppendPadded(output, conversion, text, std::strlen(text));
}

// Takes the conversion's argument from *args; a pointer, so that the next
// conversion goes on with the next argument.
void AppendConversion(BoundedOutput* output, const Conversion& conversion,
                      std::va_list* args) {
  switch (conversion.type) {
    case 'd':
      if (conversion.isLong) {
        AppendSigned<long, unsigned long>(output, conversion,
                                          va_arg(*args, long));
      } else {
        AppendSigned<int, unsigned int>(output, conversion, va_arg(*args, int));
      }
      break;
    case 'X':
      AppendHexadecimal(output, conversion,
                        conversion.isLong ? va_arg(*args, unsigned long)
                                          : va_arg(*args, unsigned int));
      break;
    case 's':
      AppendString(output, conversion, va_arg(*args, const char*));
      break;
    case 'c': {
      const char c = static_cast<char>(va_arg(*args, int));
      AppendPadded(output, conversion, &c, 1);
      break;
    }
    default:
      output->AppendChar('%');
      break;
  }
}

const char* FindConversion(const char* text) {
  while (*text != '%' && *text != '\0') ++text;
  return text;
}

// Reads `format` into *parsed; false when it holds a conversion the fast
// formatter does not write, or too many.
bool ParsePlainFormat(const char* format, PlainFormat* parsed) {
  parsed->pieceCount = 0;
  for (const char* cursor = format;;) {
    if (parsed->pieceCount == kMaxPieces) return false;
    Piece& piece = parsed->pieces[parsed->pieceCount++];
    const char* conversionStart = FindConversion(cursor);
    piece.literal = cursor;
    piece.literalLength = static_cast<std::size_t>(conversionStart - cursor);
    piece.hasConversion = *conversionStart == '%';
    if (!piece.hasConversion) return true;
    cursor = conversionStart;
    if (!ReadConversion(&cursor, &piece.conversion)) return false;
  }
}

// Writes the parsed format; false, once the output grows past INT_MAX
// characters, which the C library reports in its own way.
bool WritePlainFormat(BoundedOutput* output, const PlainFormat& format,
                      std::va_list* args) {
  for (int i = 0; i < format.pieceCount; ++i) {
    const Piece& piece = format.pieces[i];
    output->Append(piece.literal, piece.literalLength);
    if (piece.hasConversion) AppendConversion(output, piece.conversion, args);
    if (output->length > static_cast<std::size_t>(INT_MAX)) return false;
  }
  return true;
}

// Two decimal digits per division: "00" to "99".
constexpr char kDigitPairs[] =
    "000102030405060708091011121314151617181920212223242526272829"
    "303132333435363738394041424344454647484950515253545556575859"
    "606162636465666768697071727374757677787980818283848586878889"
    "90919293949596979899";

// WriteDecimalDigits, two digits at a time.
char* WriteDecimalPairs(unsigned long magnitude, char* end) {
  for (; magnitude >= 100; magnitude /= 100) {
    const char* pair = kDigitPairs + 2 * (magnitude % 100);
    *--end = pair[1];
    *--end = pair[0];
  }
  if (magnitude >= 10) {
    *--end = kDigitPairs[2 * magnitude + 1];
    *--end = kDigitPairs[2 * magnitude];
  } else if (magnitude > 0) {
    *--end = static_cast<char>('0' + magnitude);
  }
  return end;
}

// The one pass taken when the output surely fits: the format is walked once
// and every byte goes straight into the buffer. The lines are short, so
// bytes are copied one at a time rather than by calls of memcpy and memset.
// Returns false, having written nothing that counts, for anything the
// careful path or the C library must decide: a conversion outside the plain
// set, or an output that may not fit. `args` is then spent, so the caller
// passes a copy.
class DirectWriter {
 public:
  // Keeps the last byte of the buffer for the terminating zero.
  DirectWriter(char* buffer, std::size_t size)
      : next_(buffer), last_(buffer + size - 1) {}

  bool Write(const char* format, std::va_list* args) {
    for (const char* cursor = format;;) {
      const char c = *cursor;
      if (c == '\0') {
        *next_ = '\0';
        return true;
      }
      if (c != '%') {
        if (next_ == last_) return false;
        *next_++ = c;
        ++cursor;
        continue;
      }
      // The commonest conversion takes the shortest way.
      if (cursor[1] == 'd') {
        if (!BareInt(va_arg(*args, int))) return false;
        cursor += 2;
        continue;
      }
      Conversion conversion;
      if (!ReadBareConversion(&cursor, &conversion) &&
          !ReadConversion(&cursor, &conversion)) {
        return false;
      }
      if (!WriteConversion(conversion, args)) return false;
    }
  }

  std::size_t Length(const char* buffer) const {
    return static_cast<std::size_t>(next_ - buffer);
  }

 private:
  // A bare %d: the digits are counted first, then written in place. Near
  // the end of the buffer the careful path decides.
  bool BareInt(int value) {
    constexpr std::size_t kLongestInt = 11;  // "-2147483648"
    if (Room() < kLongestInt) return false;
    const auto magnitude = Magnitude<int, unsigned int>(value);
    if (value < 0) *next_++ = '-';
    const std::size_t count = DecimalLength(magnitude);
    if (magnitude == 0) *next_ = '0';
    WriteDecimalPairs(magnitude, next_ + count);
    next_ += count;
    return true;
  }

  static std::size_t DecimalLength(unsigned int magnitude) {
    std::size_t count = 1;
    for (unsigned int bound = 10; count < 10 && magnitude >= bound;
         bound *= 10) {
      ++count;
    }
    return count;
  }

  // The other bare conversions, %s and %c, are read at once.
  static bool ReadBareConversion(const char** cursor, Conversion* conversion) {
    const char type = (*cursor)[1];
    if (type != 's' && type != 'c') return false;
    *conversion = Conversion{false, 0, -1, false, type};
    *cursor += 2;
    return true;
  }

  std::size_t Room() const { return static_cast<std::size_t>(last_ - next_); }

  void Repeated(char c, std::size_t count) {
    for (; count > 0; --count) *next_++ = c;
  }

  void Blanks(std::size_t count) { Repeated(' ', count); }

  void Bytes(const char* text, std::size_t count) {
    for (; count > 0; --count) *next_++ = *text++;
  }

  bool Padded(const Conversion& conversion, const char* text,
              std::size_t count) {
    const std::size_t width = static_cast<std::size_t>(conversion.width);
    const std::size_t padding = width > count ? width - count : 0;
    if (count + padding > Room()) return false;
    if (!conversion.leftAligned) Blanks(padding);
    Bytes(text, count);
    if (conversion.leftAligned) Blanks(padding);
    return true;
  }

  // A string without a width is copied up to its end in the same pass
  // that looks for it.
  bool String(const Conversion& conversion, const char* text) {
    if (text == nullptr) return false;
    if (conversion.width > 0) {
      return Padded(conversion, text, std::strlen(text));
    }
    char* next = next_;
    for (; *text != '\0'; ++next, ++text) {
      if (next == last_) return false;
      *next = *text;
    }
    next_ = next;
    return true;
  }

  // An integer's sign, zeros up to its precision and digits, padded to its
  // width; the default precision of 1 writes 0 as "0".
  bool Integer(const Conversion& conversion, bool negative,
               unsigned long magnitude, bool hexadecimal) {
    char digits[kMaxDigits];
    char* const end = digits + kMaxDigits;
    const char* first = hexadecimal ? WriteHexadecimalDigits(magnitude, end)
                                    : WriteDecimalPairs(magnitude, end);
    const std::size_t count = static_cast<std::size_t>(end - first);
    const std::size_t precision =
        conversion.precision < 0
            ? 1
            : static_cast<std::size_t>(conversion.precision);
    const std::size_t zeros = precision > count ? precision - count : 0;
    const std::size_t length = (negative ? 1 : 0) + zeros + count;
    const std::size_t width = static_cast<std::size_t>(conversion.width);
    const std::size_t padding = width > length ? width - length : 0;
    if (length + padding > Room()) return false;
    if (!conversion.leftAligned) Blanks(padding);
    if (negative) *next_++ = '-';
    Repeated('0', zeros);
    Bytes(first, count);
    if (conversion.leftAligned) Blanks(padding);
    return true;
  }

  bool WriteConversion(const Conversion& conversion, std::va_list* args) {
    switch (conversion.type) {
      case 'd': {
        long value =
            conversion.isLong ? va_arg(*args, long) : va_arg(*args, int);
        return Integer(conversion, value < 0,
                       Magnitude<long, unsigned long>(value), false);
      }
      case 'X':
        return Integer(conversion, false,
                       conversion.isLong ? va_arg(*args, unsigned long)
                                         : va_arg(*args, unsigned int),
                       true);
      case 's':
        return String(conversion, va_arg(*args, const char*));
      case 'c': {
        const char c = static_cast<char>(va_arg(*args, int));
        return Padded(conversion, &c, 1);
      }
      default:
        return Padded(conversion, "%", 1);
    }
  }

  char* next_;
  char* const last_;
};

}  // namespace

bool IsPlainFormat(const char* format) {
  PlainFormat parsed;
  return ParsePlainFormat(format, &parsed);
}

int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) {
  if (size > 0) {
    std::va_list directArgs;
    va_copy(directArgs, args);
    DirectWriter direct(buffer, size);
    const bool written = direct.Write(format, &directArgs);
    va_end(directArgs);
    if (written && direct.Length(buffer) <= static_cast<std::size_t>(INT_MAX)) {
      return static_cast<int>(direct.Length(buffer));
    }
  }
  PlainFormat parsed;
  if (!ParsePlainFormat(format, &parsed)) {
    return std::vsnprintf(buffer, size, format, args);
  }
  BoundedOutput output{buffer, size, 0};
  // A copy of the arguments, so that the originals still serve the C library
  // when the output gets too long.
  std::va_list plainArgs;
  va_copy(plainArgs, args);
  const bool written = WritePlainFormat(&output, parsed, &plainArgs);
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
