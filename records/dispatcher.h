// The record dispatcher: each top-level record of the source handed to the
// converter of its kind.
#pragma once

#include "records/conversion.h"

namespace plancopy {

// Converts every top-level record of the source up to "END()" or the end.
void ReadSdtData(Conversion& conversion);

}  // namespace plancopy
