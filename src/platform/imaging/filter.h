// Small convolutions, for sharpening and blurring.
#pragma once

#include "platform/imaging/plane.h"

#include <array>

namespace zd::imaging {

// For a 3 x 1 filter, leave the first and last row zero.
struct FilterKernel {
  std::array<std::array<int, 3>, 3> weights;
  int divisor;
};

// Writes every pixel of the target, which must not be the source; edge pixels stand in for those
// beyond them.
Status Filter(ConstPlane source, Plane target, Size size, int channels, const FilterKernel& kernel);

}  // namespace zd::imaging
