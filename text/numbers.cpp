#include "text/numbers.h"

#include <climits>
#include <cmath>

namespace plancopy {

int ScaleCoord(float value) {
  double scaled = static_cast<double>(value) * 1000.0 + 0.5;
  if (std::isnan(scaled)) return 0;
  // Truncation toward zero keeps every value in (INT_MIN - 1, INT_MAX + 1).
  if (scaled >= static_cast<double>(INT_MAX) + 1.0) return INT_MAX;
  if (scaled <= static_cast<double>(INT_MIN) - 1.0) return INT_MIN;
  return static_cast<int>(scaled);
}

}  // namespace plancopy
