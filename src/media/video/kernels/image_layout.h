// Where the planes, rows and pixels of an image lie in its buffer, as the converter sees them.
#pragma once

#include "foundation/pixel_format.h"
#include "platform/imaging/convert.h"

#include <array>
#include <optional>

namespace zd {

struct FormatTraits {
  bool isYuv = false;
  bool isPlanar = false;
  int bitsPerPixel = 0;
};

// For RGB8, RGB24, RGB32, ARGB32, the 8-bit 4:2:2 formats, I420 and YV12. Nothing for any other
// format, a negative width, a stride below the width, and YUV of odd width or stride.
std::optional<FormatTraits> GetFormatTraits(const ImageFormat& image);

// The primitives' name for a packed 8-bit format other than RGB8. HDYC counts as UYVY.
std::optional<imaging::Packing> PackingOf(FourCC code);

// Whether packed 4:2:2 is described as it is, or as the planar image that it is unpacked into.
enum class View422 { Packed, Planar };

// In bytes, by role: Y (or the only plane), Cb, Cr.
using PlaneOffsets = std::array<int64_t, 3>;

struct PlaneLayout {
  PlaneOffsets offsets = {};
  std::array<int32_t, 3> rowBytes = {};
  bool bottomUp = false;
};

// Nothing for an image without traits.
std::optional<PlaneLayout> GetPlaneLayout(const ImageFormat& image, View422 view = View422::Packed);

// From the start of each plane to column x of stored row y. Also knows v210 (the pixel's group) and
// r210.
std::optional<PlaneOffsets> ImagePixelOffset(const ImageFormat& image, int x, int y,
                                             View422 view = View422::Packed);

// Unlike a bitmap's, the rows of RGB8 are not padded: it stands for a single plane here.
int32_t ImageRowBytes(const ImageFormat& image);
int64_t ImageByteSize(const ImageFormat& image);

}  // namespace zd
