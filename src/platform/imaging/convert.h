// Conversions between packed YCbCr 4:2:2, packed RGB and planar YCbCr. None of them allocates.
//
// Chroma is averaged on the way down and repeated on the way up. The last pixel of an odd width has
// two bytes in a packed 4:2:2 row and no chroma of its own in planes (they are width / 2 wide); it
// borrows what it lacks from the pair before it. Likewise the last row of an odd height in 4:2:0.
#pragma once

#include "platform/imaging/colour_matrix.h"
#include "platform/imaging/plane.h"

namespace zd::imaging {

enum class Packing { Uyvy, Yuy2, Yvyu, Bgr, Bgra };

constexpr bool IsRgb(Packing packing) {
  return packing == Packing::Bgr || packing == Packing::Bgra;
}

constexpr int PixelBytes(Packing packing) {
  return packing == Packing::Bgra ? 4 : packing == Packing::Bgr ? 3 : 2;
}

// Which rows of a picture share a row of the chroma planes.
enum class ChromaRows {
  Full,          // 4:2:2.
  Half,          // 4:2:0: rows 0 and 1, 2 and 3, ...
  HalfPerField,  // 4:2:0 of an interlaced picture: rows 0 and 2, 1 and 3, ...
};

// Any packing to any other. Bgra to Bgra copies the fourth byte; from everything else it becomes
// 255. Between the 4:2:2 packings, source and target may be the same plane.
Status Convert(ConstPlane source, Packing from, Plane target, Packing to, Size size,
               const ColourMatrix& matrix = kBt601);

// One long row in place of rows that have no padding on either side and a width that is a multiple
// of four, which saves setting up a kernel for each. Otherwise the size as it is.
Size JoinRows(ConstPlane source, Packing from, ConstPlane target, Packing to, Size size);

// Both BT.601 for RGB.
Status PackedToPlanar(ConstPlane source, Packing from, const YuvPlanes& target, ChromaRows rows,
                      Size size);
Status PlanarToPacked(const ConstYuvPlanes& source, ChromaRows rows, Plane target, Packing to,
                      Size size);

Status Nv12ToI420(ConstPlane luma, ConstPlane chroma, const YuvPlanes& target, Size size);
Status I420ToNv12(const ConstYuvPlanes& source, Plane luma, Plane chroma, Size size);

}  // namespace zd::imaging
