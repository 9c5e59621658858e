// A placed part's block, and the field lines of a component, which power
// symbols write too.
#pragma once

#include <string_view>

#include "records/conversion.h"
#include "text/destination.h"

namespace plancopy {

// A component's field line: "F", its number, its text between double
// quotes (escaped as the spelling wants already), "H", its position, the
// size 60 and its four flag digits.
void WriteComponentField(Destination& destination, char number,
                         const char* text, int x, int y,
                         std::string_view flags);

// `arguments` points into the line buffer, past the record's keyword and
// separator.
void ReadSdtPart(Conversion& conversion, const char* arguments);

}  // namespace plancopy
