// The converters between the packed formats that frames are delivered or requested in.
#pragma once

#include "interfaces/media_types.h"
#include "platform/imaging/plane.h"

namespace zd {

// The size is in pixels and rows. No converter allocates or throws, and a fourth byte that the
// source does not have becomes 255.
using RowConverter = imaging::Status (*)(imaging::ConstPlane source, imaging::Plane target,
                                         imaging::Size size);

// Knows RGB32, ARGB32, RGB24, UYVY, HDYC, YUY2 and v210; null for any other format. Only HDYC to
// and from RGB is BT.709. The converter from RGB to v210 answers NotSupported.
RowConverter FindPixelConverter(FourCC source, FourCC target);

// r210 is outside that table. It converts to RGB32, ARGB32, UYVY and HDYC; null for the rest.
RowConverter FindR210Converter(FourCC target);

// Copies rows of size.width bytes past the cache. Copies nothing when a step is shorter than that.
void RowCopy(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

imaging::Status CopyRows16(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);
imaging::Status CopyRows24(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);
imaging::Status CopyRows32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size);

}  // namespace zd
