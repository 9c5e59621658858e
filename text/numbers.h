// Source numbers turned into the destination's integer units.
#pragma once

#include <climits>

namespace plancopy {

// Turns a source number into destination units: value times 1000 plus 0.5,
// truncated toward zero. NaN gives 0; values outside the 32-bit range give
// the nearest limit.
int ScaleCoord(float value);

// The nearest 32-bit integer to `value`: sums of coordinates are computed
// wide and saturated when written. Defined here, as most records' numbers
// pass through it.
inline int ClampToInt(long long value) {
  if (value > INT_MAX) return INT_MAX;
  if (value < INT_MIN) return INT_MIN;
  return static_cast<int>(value);
}

}  // namespace plancopy
