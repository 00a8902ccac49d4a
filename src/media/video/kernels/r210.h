// r210: RGB in big-endian words of two spare bits and three times ten, at video levels.
#pragma once

#include "platform/imaging/plane.h"

namespace zd {

// Levels 64 to 940 become 0 to 255, and alpha 255.
imaging::Status R210ToRgb32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

}  // namespace zd
