// A placed part's block, and the field lines of a component, which power
// symbols write too.
#pragma once

#include <string_view>

#include "records/conversion.h"
#include "text/destination.h"

namespace plancopy {

// A component's field line: "F", its number, its text between double
// quotes (escaped as the spelling wants already), "H", its position, the
// size 60, its four flag digits and what the spelling ends the line with.
void WriteComponentField(Destination& destination, char number,
                         const char* text, int x, int y, std::string_view flags,
                         const Spelling& spelling);

// A component's first line, "L", its symbol as the spelling names it (with
// the run's library nickname, when there is one) and its reference.
void WriteComponentName(const Conversion& conversion, const char* symbol,
                        const char* reference);

// `arguments` points into the line buffer, past the record's keyword and
// separator.
void ReadSdtPart(Conversion& conversion, const char* arguments);

}  // namespace plancopy
