// Texts between single quotes as the source writes them, and texts as the
// destination writes them: spaces replaced, or escaped for a double-quoted
// field.
#pragma once

#include <cstddef>
#include <string>

namespace plancopy {

// Copies the first single-quoted text of `source` into `destination`, at
// most limit - 1 characters; a doubled quote inside it stands for one quote.
// Without a closing quote the text runs to the end of `source`. The
// destination is always zero-terminated, and empty when there is no quote.
void ReadDelimitedText(char* destination, const char* source,
                       std::size_t limit);

// Returns the position of the count-th single quote of `text` that opens or
// closes a quoted text, or of its terminating zero when it holds fewer. A
// doubled quote inside a text is part of the text and is not counted.
const char* SkipQuotes(const char* text, int count);

// Replaces every space (0x20) of `text`, in place, by `replacement`.
void ChangeSpaces(char* text, char replacement);

// Whether `text` holds a double quote or a backslash, which a double-quoted
// field of today's editor escapes.
bool NeedsEscapes(const char* text);
// `text` as a double-quoted field of today's editor holds it: a backslash
// before each double quote and each backslash, which it reads back as the
// text itself.
std::string EscapedText(const char* text);

// A symbol's name with each of / : < > \ " ~ spelled out as {slash},
// {colon}, {lt}, {gt}, {backslash}, {dblquote} and {tilde}, which the
// editor reads there as the characters; a name spelled out already stays
// as it is.
std::string SpelledOutName(const std::string& name);

// The name SpelledOutName spelled out, as it reads: each {slash} ... {tilde}
// the character it stands for.
std::string UnspelledName(const std::string& name);

}  // namespace plancopy
