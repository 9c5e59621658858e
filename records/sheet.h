// A hierarchical sheet's block, and the file its second text names.
#pragma once

#include <string>

#include "records/conversion.h"

namespace plancopy {

// `arguments` points into the line buffer, past the record's keyword and
// separator.
void ReadSdtSheet(Conversion& conversion, const char* arguments);

// The file a sheet's second text names: backslashes read as "/", and the
// extension (a final "." and letters, in the last path component) replaced
// by ".sch", or ".sch" added: "IO\UART.SCH" names "IO/UART.sch". Empty
// for an empty text.
std::string SheetFileOf(const std::string& sheetText);

}  // namespace plancopy
