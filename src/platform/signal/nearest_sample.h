// How a computed value becomes an integer sample.
#pragma once

#include <algorithm>
#include <cstdint>

namespace zd {

// The nearest integer of that many bits, with halves going to the even one. A value that is not a
// number gives silence.
template <int kBits>
int32_t NearestSample(double value) {
  constexpr double kFullScale = int64_t{1} << (kBits - 1);
  // A sum of this size has no bits left for a fraction, so the addition does the rounding.
  constexpr double kRounder = 0x1.8p52;
  const double limited = value == value ? std::clamp(value, -kFullScale, kFullScale - 1) : 0;
  return static_cast<int32_t>(limited + kRounder - kRounder);
}

}  // namespace zd
