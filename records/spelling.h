// How the destination spells what the two readers of its format read
// otherwise: the version-1 readers and today's editor.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace plancopy {

// What the destination writes otherwise for today's editor than for the
// version-1 readers: the keyword texts of six kinds of lines, and how
// names and texts are written. The texts come with their lengths, as
// every line of their kinds writes one.
struct Spelling {
  std::string_view wire;        // a wire's first line
  std::string_view notes;       // a drawn line's first line
  std::string_view bus;         // a bus's first line
  std::string_view busEntry;    // a bus entry of a bus
  std::string_view wireEntry;   // a bus entry of a wire
  std::string_view modulePort;  // a module port's label, before its numbers
  // A sheet's second text written as the name of its file (SheetFileOf).
  bool sheetFiles;
  // A power symbol's name written with "_" for each space where it names
  // the symbol (not in its value), as a part's name always is.
  bool powerNamesJoined;
  // A double quote or a backslash inside a double-quoted field written
  // with a backslash before it (EscapedText).
  bool quotedTextEscaped;
  // The flags of a power symbol's reference field: "0000" shows it, "0001"
  // hides it.
  std::string_view powerReferenceFlags;
  // After the numbers of a note's or a label's line (italics and
  // thickness), after a module port's kind, and after a component field's
  // flags (its justification and style).
  std::string_view textEnd;
  std::string_view fieldEnd;
  // The last line of the drawing, after every record.
  std::string_view lastLine;
  // A text whose closing quote is missing written without the line end it
  // ran into, and a carriage return left inside a text written as a line
  // break in a note and as "_" elsewhere (see CleanName, CleanNote).
  bool lineEndsLeftOut;
  // A symbol's name written with the characters the editor takes for
  // something else spelled out (see SpelledOutName).
  bool symbolNamesSpelledOut;
};

// What the version-1 readers read: the default.
const Spelling& ClassicSpelling();
// What today's editor reads.
const Spelling& ModernSpelling();

// `text` as the spelling writes a name, a field or a label: as read, or
// without the line end (LF or CR LF) a missing closing quote left at its
// end and with each CR left inside it written "_". In place.
void CleanName(char* text, const Spelling& spelling);

// The same for a note's text, where a CR left inside is the line break
// the editor reads as the two characters "\n".
std::string CleanNote(const char* text, const Spelling& spelling);

// A text as the destination writes it between double quotes, as the
// spelling has it: as read, or escaped.
class QuotedText {
 public:
  QuotedText(const char* text, const Spelling& spelling);
  QuotedText(const QuotedText&) = delete;
  QuotedText& operator=(const QuotedText&) = delete;

  const char* c_str() const { return text_; }

 private:
  std::string escaped_;
  const char* text_;
};

}  // namespace plancopy
