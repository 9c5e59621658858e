// A power symbol's record.
#pragma once

#include "records/conversion.h"

namespace plancopy {

// `arguments` points into the line buffer, past the record's keyword and
// separator.
void ReadSdtPower(Conversion& conversion, const char* arguments);

}  // namespace plancopy
