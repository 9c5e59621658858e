// The words of a record's line: its keyword, compared without case, the
// arguments after it, the words between separators, and the blanks around
// them.
#pragma once

#include <cstddef>
#include <cstring>

namespace plancopy {

// Case-insensitive comparisons fold only the letters A to Z. Defined here,
// as the keyword search calls it for every keyword of every line.
inline char FoldCase(char c) {
  return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

// Defined here, so that a text written in the call is compared as the
// constant it is.
inline bool StartsWithNoCase(const char* text, const char* prefix) {
  for (; *prefix != '\0'; ++text, ++prefix) {
    if (FoldCase(*text) != FoldCase(*prefix)) return false;
  }
  return true;
}
bool EqualsNoCase(const char* first, const char* second);

// Where a record's arguments begin: one character past its keyword, which
// is skipped unread. A line that ends right after the keyword has empty
// arguments (its terminating zero).
const char* RecordArguments(const char* line, std::size_t keywordLength);

// The arguments of `text` when it begins with `keyword` (compared as
// StartsWithNoCase does), else nullptr. Defined here, so that a keyword
// written in the call is compared as the constant it is.
inline const char* ArgumentsAfterKeyword(const char* text,
                                         const char* keyword) {
  if (!StartsWithNoCase(text, keyword)) return nullptr;
  return RecordArguments(text, std::strlen(keyword));
}

// Finds the next word at or after `text`: a run of characters none of which
// is in `separators`. Sets *word to it and returns its length, or 0 when the
// string holds no further word.
std::size_t FindWord(const char* text, const char* separators,
                     const char** word);

// True when the word of `length` characters at `word` is exactly `expected`.
// Defined here, so that the length of an expected word written in the call
// is a constant.
inline bool WordIs(const char* word, std::size_t length, const char* expected) {
  return std::strlen(expected) == length &&
         std::memcmp(word, expected, length) == 0;
}

// The blanks StrPurge trims: a non-zero byte whose signed value is at most
// 32, so that 0x80-0xFF count as blanks.
inline bool IsTrimmedBlank(char c) {
  return c != '\0' && static_cast<signed char>(c) <= 32;
}

// The blanks scanf skips and splits words at, in the C locale; bytes
// 0x80-0xFF are none.
inline bool IsScanBlank(char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// Trims `text` in place: trailing blanks are overwritten with zeros, leading
// blanks stay in the buffer. Returns the first kept character.
char* StrPurge(char* text);

}  // namespace plancopy
