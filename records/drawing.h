// The simple drawing records, converted by the dispatcher itself.
#pragma once

#include <string_view>

#include "records/spelling.h"
#include "text/destination.h"

namespace plancopy {

// Each takes the record's arguments (the text after its keyword's
// separator). Free texts and labels differ only in `heading`, the first
// words of their first destination line; wires, drawn lines and buses only
// in the `heading` line above their coordinates.
// A note's text keeps its line breaks (`note`); a label's is a name.
void ReadSdtText(Destination& destination, const char* arguments,
                 std::string_view heading, bool note, const Spelling& spelling);
void ReadSdtNoConn(Destination& destination, const char* arguments);
void ReadSdtJunction(Destination& destination, const char* arguments);
void ReadSdtSegment(Destination& destination, const char* arguments,
                    std::string_view heading);
void ReadSdtEntry(Destination& destination, const char* arguments,
                  const Spelling& spelling);

}  // namespace plancopy
