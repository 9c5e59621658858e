// The plain size lookup that scans the library from its start on every
// call: the model the one-pass lookup must agree with, name by name.
#pragma once

#include <memory>

#include "library/lookup.h"
#include "text/line_reader.h"

namespace plancopy {

std::unique_ptr<SizeLookup> MakeRescanLookup(LineReader& library);

}  // namespace plancopy
