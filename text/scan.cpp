// The fast scanner reads only what it can read exactly as the C library does:
// formats made of %f, %ld, blanks and commas, and numbers in plain decimal
// form. On anything else it gives up before storing and the whole call goes to
// std::vsscanf, from the start of the text, so the C library decides the
// leniencies of its own (glibc reads "1e, 2" as 1 and 2 but "0x, 2" as
// nothing, for instance).
#include "text/scan.h"

#include <langinfo.h>

#include <cctype>
#include <cfenv>
#include <charconv>
#include <climits>
#include <cstdint>
#include <cstdio>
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

const char* SkipDigits(const char* cursor) {
  while (IsDigit(*cursor)) ++cursor;
  return cursor;
}

// The decimal digits[.digits] from `first` to `last`, when the digits as a
// whole number are at most 2^24 and at most 10 of them follow the point:
// then that number and its power of ten are exact floats, and their
// quotient in float arithmetic is the correctly rounded value (a quotient
// computed in double from a larger number would be rounded twice, which
// errs next to a halfway point: "0.00014917957742"). Returns false for any
// other text, which from_chars then reads.
bool ReadShortDecimal(const char* first, const char* last, float* value) {
  static constexpr float kPowersOfTen[] = {1e0f, 1e1f, 1e2f, 1e3f, 1e4f, 1e5f,
                                           1e6f, 1e7f, 1e8f, 1e9f, 1e10f};
  constexpr std::uint32_t kLargestExact = 1U << 24;
  std::uint32_t digits = 0;
  int afterPoint = 0;
  bool seenPoint = false;
  for (const char* c = first; c != last; ++c) {
    if (*c == '.') {
      seenPoint = true;
      continue;
    }
    const std::uint32_t digit = static_cast<std::uint32_t>(*c - '0');
    if (digits > (kLargestExact - digit) / 10) return false;
    digits = digits * 10 + digit;
    if (seenPoint && ++afterPoint > 10) return false;
  }
  *value = static_cast<float>(digits) / kPowersOfTen[afterPoint];
  return true;
}

// Reads a number of the form [+-]digits[.digits], [+-]digits. or
// [+-].digits that the C library ends where this does, and advances *cursor
// past it. Returns false, leaving *cursor, for any other text and for values
// out of the float range (whose rounding and errors the C library decides).
bool ReadPlainFloat(const char** cursor, float* value) {
  const char* position = *cursor;
  const bool negative = *position == '-';
  if (*position == '-' || *position == '+') ++position;
  // from_chars takes no "+", and the sign is applied after rounding anyway.
  const char* magnitudeStart = position;
  position = SkipDigits(position);
  bool hasDigits = position != magnitudeStart;
  if (*position == '.') {
    const char* fractionStart = ++position;
    position = SkipDigits(position);
    hasDigits = hasDigits || position != fractionStart;
  }
  if (!hasDigits || !EndsPlainNumber(*position)) return false;

  float magnitude = 0;
  if (!ReadShortDecimal(magnitudeStart, position, &magnitude)) {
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

// Input ends before a directive could match: EOF when nothing was converted.
int InputFailure(int conversions) {
  return conversions == 0 ? EOF : conversions;
}

}  // namespace

bool ScanPlainFields(const char* text, const char* format,
                     ScanOutcome* outcome) {
  if (!ReadsNumbersLikeFromChars()) return false;
  const char* cursor = text;
  int conversions = 0;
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

    bool isFloat;
    if (directive[0] == '%' && directive[1] == 'f') {
      isFloat = true;
      directive += 2;
    } else if (directive[0] == '%' && directive[1] == 'l' &&
               directive[2] == 'd') {
      isFloat = false;
      directive += 3;
    } else {
      return false;
    }
    if (conversions == kMaxScanFields) return false;
    // Both conversions skip leading blanks.
    cursor = SkipSpace(cursor);
    if (*cursor == '\0') {
      outcome->result = InputFailure(conversions);
      return true;
    }
    ScannedField& field = outcome->fields[conversions];
    field.isFloat = isFloat;
    const bool read = isFloat ? ReadPlainFloat(&cursor, &field.floatValue)
                              : ReadPlainLong(&cursor, &field.longValue);
    if (!read) return false;
    ++conversions;
  }
  outcome->result = conversions;
  return true;
}

namespace {

void StoreFields(const ScanOutcome& outcome, std::va_list args) {
  for (int i = 0; i < outcome.result; ++i) {
    const ScannedField& field = outcome.fields[i];
    if (field.isFloat) {
      *va_arg(args, float*) = field.floatValue;
    } else {
      *va_arg(args, long*) = field.longValue;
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
