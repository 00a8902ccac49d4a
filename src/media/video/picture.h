// Views of pictures in memory. A view always starts at the top row: a bottom-up buffer has a
// negative step, and a rectangle or a field is just another view.
#pragma once

#include "foundation/pixel_format.h"
#include "platform/imaging/convert.h"

#include <array>
#include <optional>
#include <span>

namespace zd {

// Planar 4:2:2, which only the converter's working images have.
inline constexpr FourCC kI422 = MakeFourCC("I422");

// Right and bottom are exclusive.
struct Rect {
  int left = 0;
  int top = 0;
  int right = 0;
  int bottom = 0;

  static constexpr Rect Of(imaging::Size size) { return {0, 0, size.width, size.height}; }

  constexpr imaging::Size Size() const { return {right - left, bottom - top}; }
  constexpr bool IsEmpty() const { return right <= left || bottom <= top; }
  bool operator==(const Rect&) const = default;
};

template <class Byte>
struct BasicPlaneView {
  imaging::BasicPlane<Byte> rows;
  imaging::Size size;  // In units: pixels, chroma samples or pairs, or v210 groups.
  int unitBytes = 0;
  int topParity = 0;  // 1 when a cut has left 4:2:0 chroma starting with a row of field 1.

  int RowBytes() const { return size.width * unitBytes; }
  bool IsEmpty() const { return size.width < 1 || size.height < 1; }

  BasicPlaneView Crop(const Rect& rect) const {
    return {rows.At(ptrdiff_t{rect.left} * unitBytes, rect.top), rect.Size(), unitBytes, topParity};
  }
  BasicPlaneView Field(int parity) const {
    const int first = parity ^ topParity;
    return {rows.Field(first), {size.width, (size.height + 1 - first) / 2}, unitBytes};
  }

  operator BasicPlaneView<const uint8_t>() const
    requires(!std::is_const_v<Byte>)
  {
    return {rows, size, unitBytes, topParity};
  }
};

using PlaneView = BasicPlaneView<uint8_t>;
using ConstPlaneView = BasicPlaneView<const uint8_t>;

template <class Byte>
struct BasicPicture {
  FourCC fourcc = 0;
  imaging::Size size;
  // By role: Y, Cb, Cr; for NV12 Y and the chroma pairs; otherwise the only plane.
  std::array<BasicPlaneView<Byte>, 3> planes;
  size_t planeCount = 0;
  int lead = 0;  // The pixels of the first v210 group that lie left of the picture.

  // The props must be complete. Without planes when they describe no picture in a known layout.
  static BasicPicture Over(Byte* buffer, const VideoProps& props);

  std::span<const BasicPlaneView<Byte>> Planes() const { return {planes.data(), planeCount}; }
  imaging::BasicYuvPlanes<Byte> Yuv() const {
    return {planes[0].rows, planes[1].rows, planes[2].rows};
  }
  bool HasEmptyPlane() const;

  // The rectangle lies inside the picture and, for YCbCr, starts in an even column.
  BasicPicture Crop(const Rect& rect) const;
  BasicPicture Rows(int top, int bottom) const { return Crop({0, top, size.width, bottom}); }
  // Every second row, from row 0 or 1.
  BasicPicture Field(int parity) const;

  operator BasicPicture<const uint8_t>() const
    requires(!std::is_const_v<Byte>)
  {
    return {fourcc, size, {planes[0], planes[1], planes[2]}, planeCount, lead};
  }
};

using Picture = BasicPicture<uint8_t>;
using ConstPicture = BasicPicture<const uint8_t>;

// The primitives' name for a packed 8-bit format other than RGB8. HDYC counts as UYVY.
std::optional<imaging::Packing> PackingOf(FourCC code);

// HDYC counts as UYVY, and RGB32 as ARGB32.
bool FourCCEquivalent(FourCC a, FourCC b);

// Both have the same layout and width. A source that is too short repeats its last row.
void CopyPlane(const ConstPlaneView& source, const PlaneView& target);
void CopyPicture(const ConstPicture& source, const Picture& target);

// Moving an interlaced picture by one row exchanges its field order.
enum class RowShift { Up = -1, None = 0, Down = 1 };

// The row that nothing moves into keeps its content.
void ShiftRows(const Picture& picture, RowShift shift);

}  // namespace zd
