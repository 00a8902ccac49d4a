// The filters that a picture can be resized with.
#pragma once

namespace zd::imaging {

// The values are the SDK's interpolation codes. All but Nearest widen when they shrink a picture,
// so that every source pixel counts.
enum class Interpolation {
  Nearest = 1,
  Linear = 2,
  Cubic = 4,
  CubicSoft = 5,
  CubicCrisp = 6,
  CubicSharp = 7,
  Area = 8,
  Lanczos = 16,
};

}  // namespace zd::imaging
