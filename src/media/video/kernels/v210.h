// v210: 10-bit 4:2:2 in groups of six pixels. Samples enter times 4 and leave as their top 8 bits.
#pragma once

#include "platform/imaging/plane.h"

namespace zd {

inline constexpr int kV210GroupPixels = 6;
inline constexpr int kV210GroupBytes = 16;

// The bytes of the groups that hold a row, without the row's padding.
constexpr int64_t V210GroupBytes(int width) {
  return (int64_t{width} + kV210GroupPixels - 1) / kV210GroupPixels * kV210GroupBytes;
}

// From UYVY or HDYC, and from YUY2. A last partial group is completed with black.
imaging::Status PackBytesToV210(imaging::ConstPlane source, imaging::Plane target,
                                imaging::Size size);
imaging::Status Yuy2ToV210(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

imaging::Status V210ToUyvy(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);
imaging::Status V210ToYuy2(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

// Copies the groups that hold the pixels, not the rows' padding, so it can copy a rectangle.
imaging::Status CopyV210Rows(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

}  // namespace zd
