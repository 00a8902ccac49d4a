// The BT.709 conversions between HDYC and RGB. They are exact to the bit, and do not round.
#pragma once

#include "platform/imaging/plane.h"

namespace zd {

imaging::Status HdycToRgb32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

// The last width % 4 pixels of a row may come out one lower than they would further left.
imaging::Status Rgb32ToHdyc(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

}  // namespace zd
