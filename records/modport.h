// A module port's record.
#pragma once

#include <string_view>

#include "text/destination.h"

namespace plancopy {

// `arguments` points into the line buffer, past the record's keyword and
// separator; `heading` is the label's first words, before its numbers.
void ReadSdtModPort(Destination& destination, const char* arguments,
                    std::string_view heading);

}  // namespace plancopy
