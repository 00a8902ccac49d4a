// Painting pictures, and the bars around them, in one colour.
#pragma once

#include "media/video/picture.h"
#include "platform/com/result.h"

namespace zd {

// Red in the low byte, then green, blue and alpha.
using FillColour = uint32_t;

inline constexpr FillColour kClearBlack = 0;
inline constexpr FillColour kOpaqueBlack = 0xFF000000;

struct YCbCr {
  uint8_t y = 0;
  uint8_t cb = 0;
  uint8_t cr = 0;

  bool operator==(const YCbCr&) const = default;
};

// Studio range.
YCbCr RgbToYCbCr601(FillColour colour);

// Sets every pixel, in any pixel format.
void FillColor(const Picture& picture, FillColour colour);

// Sets every pixel outside the rectangle.
void FillAround(const Picture& picture, const Rect& kept, FillColour colour);

// Blends the colour over the picture in steps of 1/128. S_FALSE when that rounds to nothing;
// E_NOTIMPL for a blend into a format whose samples are not bytes.
HRESULT FillPicture(const Picture& picture, FillColour colour, double opacity);

}  // namespace zd
