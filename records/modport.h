// A module port's record.
#pragma once

#include <string_view>

#include "records/spelling.h"
#include "text/destination.h"

namespace plancopy {

// `arguments` points into the line buffer, past the record's keyword and
// separator.
void ReadSdtModPort(Destination& destination, const char* arguments,
                    const Spelling& spelling);

}  // namespace plancopy
