// r210: RGB in big-endian words of two spare bits and three times ten, at video levels.
#pragma once

#include "platform/imaging/plane.h"

namespace zd {

inline constexpr int kR210Black = 64;
inline constexpr int kR210White = 940;

// The levels from black to white become 0 to 255, and alpha 255.
imaging::Status R210ToRgb32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

}  // namespace zd
