// The fast scanner reads only what it can read exactly as the C library does:
// formats made of %f, %ld, %lX, %Ns (a width of one to four digits), blanks
// and commas, and numbers in plain decimal (or, for %lX, hexadecimal) form. On
// anything else it gives up before storing and the whole call goes to
// std::vsscanf, from the start of the text, so the C library decides the
// leniencies of its own (glibc reads "1e, 2" as 1 and 2 but "0x, 2" as nothing,
// for instance).
#include "text/scan.h"

#include <langinfo.h>

#include <cctype>
#include <cfenv>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <system_error>

#include "text/primitives_detail.h"

namespace plancopy::fast {
namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

bool IsAsciiLetter(char c) {
  return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

// Whether the C library's reading of a number surely stops before `c`. It
// would go on over a digit, a point or an exponent, and over some letters
// ("0x", "inf", "nan"); bytes above 0x7F may be part of a locale's decimal
// point. Everything else ends the number.
bool EndsPlainNumber(char c) {
  const bool ascii = static_cast<unsigned char>(c) < 0x80;
  return ascii && !IsDigit(c) && c != '.' && !IsAsciiLetter(c);
}

// The C library reads with the current locale's decimal point and rounds in
// the current rounding mode; std::from_chars knows neither.
bool ReadsNumbersLikeFromChars() {
  const char* point = nl_langinfo(RADIXCHAR);
  return point[0] == '.' && point[1] == '\0' &&
         std::fegetround() == FE_TONEAREST;
}

bool IsStandardSpace(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Scanf's blanks are those of isspace in the current locale. Every locale
// counts the standard six as blanks and no digit or letter (the C standard
// says so), which spares most calls of isspace.
bool IsSpace(char c) {
  if (IsStandardSpace(c)) return true;
  if (IsDigit(c) || IsAsciiLetter(c)) return false;
  return std::isspace(static_cast<unsigned char>(c)) != 0;
}

const char* SkipSpace(const char* cursor) {
  while (IsSpace(*cursor)) ++cursor;
  return cursor;
}

// The value of `digits` digits with `afterPoint` of them after the point,
// when the digits as a whole number are at most 2^24 and at most 10 of them
// follow the point: then that number and its power of ten are exact floats,
// and their quotient in float arithmetic is the correctly rounded value (a
// quotient computed in double from a larger number would be rounded twice,
// which errs next to a halfway point: "0.00014917957742"). False for any
// other number, which from_chars then reads.
bool ShortDecimalValue(std::uint64_t digits, int count, int afterPoint,
                       float* value) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                           1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  // Nineteen digits cannot overflow the sum.
  if (count > 19 || digits > (1U << 24) || afterPoint > 10) return false;
  *value = static_cast<float>(digits) / kPowersOfTen[afterPoint];
  return true;
}

// Reads a number of the form [+-]digits[.digits], [+-]digits. or
// [+-].digits that the C library ends where this does, and advances *cursor
// past it. Returns false, leaving *cursor, for any other text and for values
// out of the float range (whose rounding and errors the C library decides).
// The digits are summed on the way; the sum serves when it is exact.
bool ReadPlainFloat(const char** cursor, float* value) {
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // from_chars takes no "+", and the sign is applied after rounding anyway.
  const char* magnitudeStart = position;
  std::uint64_t digits = 0;
  int count = 0, afterPoint = 0;
  for (; IsDigit(*position); ++position, ++count) {
    digits = digits * 10 + static_cast<std::uint64_t>(*position - '0');
  }
  if (*position == '.') {
    for (++position; IsDigit(*position); ++position, ++afterPoint) {
      digits = digits * 10 + static_cast<std::uint64_t>(*position - '0');
    }
    count += afterPoint;
  }
  if (count == 0 || !EndsPlainNumber(*position)) return false;

  float magnitude = 0;
  if (!ShortDecimalValue(digits, count, afterPoint, &magnitude)) {
    const std::from_chars_result read =
        std::from_chars(magnitudeStart, position, magnitude);
    if (read.ec != std::errc() || read.ptr != position) return false;
  }
  *value = negative ? -magnitude : magnitude;
  *cursor = position;
  return true;
}

// Reads [+-]digits, advancing *cursor past it. Out-of-range values saturate
// like strtol's, which glibc's scanf uses. Returns false, leaving *cursor,
// when no digit follows the sign.
bool ReadPlainLong(const char** cursor, long* value) {
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // The magnitude of LONG_MIN is one more than LONG_MAX.
  const unsigned long limit = negative
                                  ? static_cast<unsigned long>(LONG_MAX) + 1UL
                                  : static_cast<unsigned long>(LONG_MAX);
  const char* digitsStart = position;
  unsigned long magnitude = 0;
  bool overflow = false;
  for (; IsDigit(*position); ++position) {
    const unsigned long digit = static_cast<unsigned long>(*position - '0');
    if (magnitude > (limit - digit) / 10) overflow = true;
    if (!overflow) magnitude = magnitude * 10 + digit;
  }
  if (position == digitsStart) return false;

  // Beyond a limit, or LONG_MIN itself, whose magnitude fits no long.
  if (overflow || magnitude == static_cast<unsigned long>(LONG_MAX) + 1UL) {
    *value = negative ? LONG_MIN : LONG_MAX;
  } else {
    const long signedMagnitude = static_cast<long>(magnitude);
    *value = negative ? -signedMagnitude : signedMagnitude;
  }
  *cursor = position;
  return true;
}

// Reads a word as %Ns does: at most `width` bytes up to the next blank.
// The caller has skipped the blanks before it and seen that one byte
// follows, so the word is never empty.
const char* ReadWord(const char* cursor, int width, ScannedField* field) {
  const char* end = cursor;
  for (; end - cursor < width && *end != '\0' && !IsSpace(*end); ++end) {
  }
  field->word = cursor;
  field->wordLength = static_cast<std::size_t>(end - cursor);
  return end;
}

enum class HexRead { Read, NoDigit, Undecided };

int HexDigitValue(char c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// Reads up to 15 hexadecimal digits, advancing *cursor past them. A sign, a
// "0x" prefix, more digits or a letter or digit after them is Undecided:
// strtoul's rules for those are the C library's to apply.
HexRead ReadPlainHexadecimal(const char** cursor, unsigned long* value) {
  const char* position = *cursor;
  if (*position == '+' || *position == '-') return HexRead::Undecided;
  if (position[0] == '0' && (position[1] == 'x' || position[1] == 'X')) {
    return HexRead::Undecided;
  }
  unsigned long read = 0;
  int digits = 0;
  for (int digit; (digit = HexDigitValue(*position)) >= 0; ++position) {
    if (++digits > 15) return HexRead::Undecided;
    read = read * 16 + static_cast<unsigned long>(digit);
  }
  if (digits == 0) {
    bool surelyNoNumber = static_cast<unsigned char>(*position) < 0x80 &&
                          !IsDigit(*position) && !IsAsciiLetter(*position);
    return surelyNoNumber ? HexRead::NoDigit : HexRead::Undecided;
  }
  if (!EndsPlainNumber(*position)) return HexRead::Undecided;
  *value = read;
  *cursor = position;
  return HexRead::Read;
}

// Input ends before a directive could match: EOF when nothing was converted.
int InputFailure(int conversions) {
  return conversions == 0 ? EOF : conversions;
}

// Reads the conversion at `directive` ("%f", "%ld", "%lX" or "%Ns"), sets *kind
// and *width (for a word) and returns the directive after it; nullptr for
// any other.
const char* ReadConversionDirective(const char* directive, FieldKind* kind,
                                    int* width) {
  if (directive[0] != '%') return nullptr;
  if (directive[1] == 'f') {
    *kind = FieldKind::Float;
    return directive + 2;
  }
  if (directive[1] == 'l' && directive[2] == 'd') {
    *kind = FieldKind::Long;
    return directive + 3;
  }
  if (directive[1] == 'l' && directive[2] == 'X') {
    *kind = FieldKind::Hexadecimal;
    return directive + 3;
  }
  // A width of 1 to 9999 that starts with no zero, as the converters write.
  const char* position = directive + 1;
  if (*position == '0') return nullptr;
  *width = 0;
  for (int digits = 0; IsDigit(*position); ++position, ++digits) {
    if (digits == 4) return nullptr;
    *width = *width * 10 + (*position - '0');
  }
  if (*width == 0 || *position != 's') return nullptr;
  *kind = FieldKind::Word;
  return position + 1;
}

}  // namespace

bool ScanPlainFields(const char* text, const char* format,
                     ScanOutcome* outcome) {
  const char* cursor = text;
  int conversions = 0;
  // Asked only before the first number with a point is read.
  bool numbersChecked = false;
  for (const char* directive = format; *directive != '\0';) {
    if (*directive == ' ') {
      cursor = SkipSpace(cursor);
      ++directive;
      continue;
    }
    if (*directive == ',') {
      if (*cursor != ',') {
        outcome->result =
            *cursor == '\0' ? InputFailure(conversions) : conversions;
        return true;
      }
      ++cursor;
      ++directive;
      continue;
    }

    FieldKind kind;
    int width = 0;
    directive = ReadConversionDirective(directive, &kind, &width);
    if (directive == nullptr || conversions == kMaxScanFields) return false;
    // Every one of these conversions skips leading blanks.
    cursor = SkipSpace(cursor);
    if (*cursor == '\0') {
      outcome->result = InputFailure(conversions);
      return true;
    }
    ScannedField& field = outcome->fields[conversions];
    field.kind = kind;
    switch (kind) {
      case FieldKind::Float:
        if (!numbersChecked && !ReadsNumbersLikeFromChars()) return false;
        numbersChecked = true;
        if (!ReadPlainFloat(&cursor, &field.floatValue)) return false;
        break;
      case FieldKind::Long:
        // No digit after the sign: a matching failure, also at the end.
        if (!ReadPlainLong(&cursor, &field.longValue)) {
          outcome->result = conversions;
          return true;
        }
        break;
      case FieldKind::Hexadecimal:
        switch (ReadPlainHexadecimal(&cursor, &field.hexadecimalValue)) {
          case HexRead::Read:
            break;
          case HexRead::NoDigit:
            outcome->result = conversions;
            return true;
          case HexRead::Undecided:
            return false;
        }
        break;
      case FieldKind::Word:
        cursor = ReadWord(cursor, width, &field);
        break;
    }
    ++conversions;
  }
  outcome->result = conversions;
  return true;
}

namespace {

void StoreFields(const ScanOutcome& outcome, std::va_list args) {
  for (int i = 0; i < outcome.result; ++i) {
    const ScannedField& field = outcome.fields[i];
    switch (field.kind) {
      case FieldKind::Float:
        *va_arg(args, float*) = field.floatValue;
        break;
      case FieldKind::Long:
        *va_arg(args, long*) = field.longValue;
        break;
      case FieldKind::Hexadecimal:
        *va_arg(args, unsigned long*) = field.hexadecimalValue;
        break;
      case FieldKind::Word: {
        char* word = va_arg(args, char*);
        std::memcpy(word, field.word, field.wordLength);
        word[field.wordLength] = '\0';
        break;
      }
    }
  }
}

}  // namespace

int ScanFieldsV(const char* text, const char* format, std::va_list args) {
  ScanOutcome outcome;
  if (!ScanPlainFields(text, format, &outcome)) {
    return std::vsscanf(text, format, args);
  }
  StoreFields(outcome, args);
  return outcome.result;
}

int ScanFields(const char* text, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = ScanFieldsV(text, format, args);
  va_end(args);
  return result;
}

}  // namespace plancopy::fast

namespace plancopy {

int ScanFieldsV(const char* text, const char* format, std::va_list args) {
#ifdef PLANCOPY_PLAIN_PRIMITIVES
  return std::vsscanf(text, format, args);
#else
  return fast::ScanFieldsV(text, format, args);
#endif
}

int ScanFields(const char* text, const char* format, ...) {
  std::va_list args;
  va_start(args, format);
  const int result = ScanFieldsV(text, format, args);
  va_end(args);
  return result;
}

}  // namespace plancopy
