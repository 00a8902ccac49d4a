/*
 * Describes a buffer as up to three plane views and derives smaller views from them without
 * copying a pixel. Over lays out the planes from the video properties; Crop and Field then adjust
 * only pointers, sizes, the v210 lead and the chroma parity, so a view is good only as long as the
 * buffer. The copying functions work row by row, which lets the two sides have different steps.
 */
#include "media/video/picture.h"

#include "foundation/video_props.h"
#include "media/video/kernels/v210.h"

#include <algorithm>
#include <cstring>

namespace zd {
namespace {

int V210Groups(int pixels) { return static_cast<int>(V210GroupBytes(pixels) / kV210GroupBytes); }

// Each plane starts where the whole rows of the one before it end.
template <class Byte>
void AddChromaPlanes(BasicPicture<Byte>& picture, int step) {
  const auto [width, rows] = picture.size;
  const imaging::Size size = {width / 2, rows / 2};
  // For I420 of 640 by 480 with a step of 640, the chroma planes start at bytes 307200 and 384000,
  // each with a step of 320.
  Byte* const afterLuma = picture.planes[0].rows.Row(rows);
  if (picture.fourcc == kNV12) {
    picture.planes[1] = {{afterLuma, step}, size, 2};
    picture.planeCount = 2;
    return;
  }
  const imaging::BasicPlane<Byte> first = {afterLuma, step / 2};
  picture.planes[1] = {first, size, 1};
  picture.planes[2] = {first.At(0, size.height), size, 1};
  // YV12 stores Cr first, while the roles want Cb in planes[1].
  if (picture.fourcc == kYV12) std::swap(picture.planes[1], picture.planes[2]);
  picture.planeCount = 3;
}

}  // namespace

template <class Byte>
BasicPicture<Byte> BasicPicture<Byte>::Over(Byte* buffer, const VideoProps& props) {
  const FourCC code = props.fourcc;
  BasicPicture picture = {code, {props.width, PropsRows(props)}};
  const int shortestStep = RowBytes(code, props.width);
  const int step = props.rowBytes > 0 ? props.rowBytes : shortestStep;
  const bool known = IsPackedFormat(code) || IsRGB(code) || IsPlanar420(code);
  if (!known || shortestStep < 1 || step < shortestStep || props.height == 0) return picture;

  BasicPlaneView<Byte>& first = picture.planes[0];
  first = {{buffer, step}, picture.size, IsPlanar(code) ? 1 : BitsPerPixel(code) / 8};
  picture.planeCount = 1;
  if (IsBottomUp(props)) first.rows = first.rows.UpsideDown(picture.size.height);
  if (IsPlanar(code)) AddChromaPlanes(picture, step);
  // The plane counts v210 in groups, while the picture's own size stays in pixels.
  if (code == kV210) {
    first.size.width = V210Groups(props.width);
    first.unitBytes = kV210GroupBytes;
  }
  return picture;
}

template <class Byte>
bool BasicPicture<Byte>::HasEmptyPlane() const {
  return std::ranges::any_of(Planes(), &BasicPlaneView<Byte>::IsEmpty);
}

template <class Byte>
BasicPicture<Byte> BasicPicture<Byte>::Crop(const Rect& rect) const {
  BasicPicture part = *this;
  part.size = rect.Size();
  Rect units = rect;
  // Columns 8 to 24 of an uncut picture start two pixels into group 1, so the lead becomes 2 and
  // the plane keeps groups 1 to 3.
  if (fourcc == kV210) {
    part.lead = (lead + rect.left) % kV210GroupPixels;
    units.left = (lead + rect.left) / kV210GroupPixels;
    units.right = rect.IsEmpty() ? units.left : V210Groups(lead + rect.right);
  }
  part.planes[0] = planes[0].Crop(units);

  const int rowsPerChroma = IsPlanar420(fourcc) ? 2 : 1;
  const Rect chroma = {rect.left / 2, rect.top / rowsPerChroma, rect.right / 2,
                       rect.bottom / rowsPerChroma};
  for (size_t role = 1; role < planeCount; ++role) {
    // A field of 4:2:0 may have one chroma row more or less than half its luma rows.
    const int rows = planes[role].size.height;
    const int bottom = rect.bottom == size.height ? rows : std::min(chroma.bottom, rows);
    part.planes[role] = planes[role].Crop({chroma.left, chroma.top, chroma.right, bottom});
    // A cut from luma row 2 starts with chroma row 1, which belongs to field 1; a second such cut
    // turns the parity back.
    if (rowsPerChroma == 2) part.planes[role].topParity ^= chroma.top % 2;
  }
  return part;
}

template <class Byte>
BasicPicture<Byte> BasicPicture<Byte>::Field(int parity) const {
  BasicPicture field = *this;
  for (size_t role = 0; role < planeCount; ++role) field.planes[role] = planes[role].Field(parity);
  // Luma sets the height, as chroma can differ: with six luma rows over three chroma rows and a
  // topParity of 1, field 0 gets three luma rows but one chroma row.
  field.size.height = field.planes[0].size.height;
  return field;
}

// The member templates are defined in this source, so each byte type in use has to be instantiated
// here.
template struct BasicPicture<uint8_t>;
template struct BasicPicture<const uint8_t>;

std::optional<imaging::Packing> PackingOf(FourCC code) {
  switch (code) {
    case kUYVY:
    case kHDYC: return imaging::Packing::Uyvy;
    case kYUY2: return imaging::Packing::Yuy2;
    case kYVYU: return imaging::Packing::Yvyu;
    case kRGB24: return imaging::Packing::Bgr;
    case kRGB32:
    case kARGB32: return imaging::Packing::Bgra;
    default: return std::nullopt;
  }
}

bool FourCCEquivalent(FourCC a, FourCC b) {
  const auto plain = [](FourCC code) {
    return code == kHDYC ? kUYVY : code == kRGB32 ? kARGB32 : code;
  };
  return plain(a) == plain(b);
}

void CopyPlane(const ConstPlaneView& source, const PlaneView& target) {
  // The source needs at least one row, or the index becomes -1. Its rows beyond the target's
  // height are ignored.
  for (int y = 0; y < target.size.height; ++y) {
    const int from = std::min(y, source.size.height - 1);
    std::memcpy(target.rows.Row(y), source.rows.Row(from), target.RowBytes());
  }
}

void CopyPicture(const ConstPicture& source, const Picture& target) {
  for (size_t role = 0; role < target.planeCount; ++role) {
    CopyPlane(source.planes[role], target.planes[role]);
  }
}

void ShiftRows(const Picture& picture, RowShift shift) {
  if (shift == RowShift::None) return;
  // Copying runs from the top, so each row is read before it is overwritten; Down keeps that order
  // by turning its own copy of the view upside down. Rows A, B, C become B, C, C with Up and A, A,
  // B with Down.
  for (PlaneView plane : picture.Planes()) {
    if (shift == RowShift::Down) plane.rows = plane.rows.UpsideDown(plane.size.height);
    const auto [width, rows] = plane.size;
    CopyPlane(plane.Crop({0, 1, width, rows}), plane.Crop({0, 0, width, rows - 1}));
  }
}

}  // namespace zd
