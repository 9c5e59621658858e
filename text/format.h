// Writing destination lines: std::snprintf, made fast for the conversions
// the record converters use.
#pragma once

#include <cstdarg>
#include <cstddef>

namespace plancopy {

// Same return value and same bytes as std::vsnprintf(buffer, size, format,
// args). Fast for %d, %ld, %X, %s and %c with the "-" flag, a width and (on
// the integers) a precision; every other format goes to std::vsnprintf.
int FormatFieldsV(char* buffer, std::size_t size, const char* format,
                  std::va_list args) __attribute__((format(printf, 3, 0)));
int FormatFields(char* buffer, std::size_t size, const char* format, ...)
    __attribute__((format(printf, 3, 4)));

}  // namespace plancopy
