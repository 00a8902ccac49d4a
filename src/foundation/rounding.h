// Rounding half away from zero, as every time and rate conversion does it.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace zd {

// Saturates; a value that is not a number gives 0.
inline int64_t RoundToInt64(double value) {
  constexpr double kLimit = 0x1p63;
  if (std::abs(value) < kLimit) return static_cast<int64_t>(std::round(value));
  return std::isnan(value) ? 0 : value > 0 ? INT64_MAX : INT64_MIN;
}

inline int32_t RoundToInt32(double value) {
  return static_cast<int32_t>(std::clamp<int64_t>(RoundToInt64(value), INT32_MIN, INT32_MAX));
}

}  // namespace zd
