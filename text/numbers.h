// Source numbers turned into the destination's integer units.
#pragma once

namespace plancopy {

// Turns a source number into destination units: value times 1000 plus 0.5,
// truncated toward zero. NaN gives 0; values outside the 32-bit range give
// the nearest limit.
int ScaleCoord(float value);

// The nearest 32-bit integer to `value`: sums of coordinates are computed
// wide and saturated when written.
int ClampToInt(long long value);

}  // namespace plancopy
