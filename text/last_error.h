// The reason a failed system or stdio call left.
#pragma once

#include <cerrno>

namespace plancopy {

// The error number a failed call left, never 0: some stdio failures leave
// errno untouched.
inline int LastError() { return errno != 0 ? errno : EIO; }

}  // namespace plancopy
