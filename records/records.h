// The record dispatcher and the converters of each source record kind.
// Every converter reads its record from the run's line buffer and writes its
// destination lines at once; block converters read the rest of their block
// from the source into the same buffer.
#pragma once

#include <string>

#include "library/lookup.h"
#include "library/symbol_cache.h"
#include "messages/messages.h"
#include "text/destination.h"
#include "text/line_reader.h"

namespace plancopy {

// What the destination writes otherwise for today's editor than for the
// version-1 readers: the keyword texts of six kinds of lines, and how
// names and texts are written.
struct Spelling {
  const char* wire;        // a wire's first line
  const char* notes;       // a drawn line's first line
  const char* bus;         // a bus's first line
  const char* busEntry;    // a bus entry of a bus
  const char* wireEntry;   // a bus entry of a wire
  const char* modulePort;  // a module port's label, before its numbers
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
  const char* powerReferenceFlags;
};

// What the version-1 readers read: the default.
const Spelling& ClassicSpelling();
// What today's editor reads.
const Spelling& ModernSpelling();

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

// The caches beside the sheet files a drawing names, read for the symbol
// library beside the drawing: the run reads the files and hands their
// symbols to the library, at the sheet record, so that symbols keep the
// order the drawing meets them in.
class SheetCaches {
 public:
  // Merges the cache of the sheet file `sheetFile`, as the sheet record
  // writes it.
  virtual void Merge(const std::string& sheetFile) = 0;

 protected:
  ~SheetCaches() = default;
};

// What one run's converters read from and write to. The run creates it and
// owns everything it refers to.
struct Conversion {
  LineReader& source;
  Destination& destination;
  SizeLookup& lookup;
  Messages& messages;
  const Spelling& spelling;
  // What the drawing places, for the symbol library beside it; none when
  // no such library is written.
  SymbolCache* symbols;
  SheetCaches* sheetCaches;  // given with `symbols`
  char line[kLineSize];      // the line being converted
};

// Converts every top-level record of the source up to "END()" or the end.
void ReadSdtData(Conversion& conversion);

// The simple drawing records, converted by the dispatcher itself; each
// takes the record's arguments (the text after its keyword's separator).
// Free texts and labels differ only in `heading`, the first words of their
// first destination line; wires, drawn lines and buses only in the
// `heading` line above their coordinates.
void ReadSdtText(Destination& destination, const char* arguments,
                 const char* heading);
void ReadSdtNoConn(Destination& destination, const char* arguments);
void ReadSdtJunction(Destination& destination, const char* arguments);
void ReadSdtSegment(Destination& destination, const char* arguments,
                    const char* heading);
void ReadSdtEntry(Destination& destination, const char* arguments,
                  const Spelling& spelling);

// The converters of their own files. `arguments` points into the line
// buffer, past the record's keyword and separator.
// A component's field line: "F", its number, its text between double
// quotes (escaped as the spelling wants already), "H", its position, the
// size 60 and its four flag digits.
void WriteComponentField(Destination& destination, char number,
                         const char* text, int x, int y, const char* flags);

void ReadSdtPart(Conversion& conversion, const char* arguments);
void ReadSdtPower(Conversion& conversion, const char* arguments);
void ReadSdtSheet(Conversion& conversion, const char* arguments);
// The file a sheet's second text names: backslashes read as "/", and the
// extension (a final "." and letters, in the last path component) replaced
// by ".sch", or ".sch" added: "IO\UART.SCH" names "IO/UART.sch". Empty
// for an empty text.
std::string SheetFileOf(const std::string& sheetText);
void ReadSdtModPort(Destination& destination, const char* arguments,
                    const char* heading);

}  // namespace plancopy
