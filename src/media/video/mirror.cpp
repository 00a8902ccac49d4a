/*
 * Mirrors a picture in its own memory by reversing its single plane and then repairing what that
 * upsets. Reversed columns exchange the two chroma samples of 4:2:2 and reversed rows exchange the
 * fields, so both repairs have to come after the reversal.
 */
#include "media/video/mirror.h"

#include "media/video/results.h"
#include "platform/imaging/pixels.h"

namespace zd {
namespace {

// Reversing the pixels of 4:2:2 leaves each pair's Cb where its Cr belongs.
HRESULT ExchangeChroma(const Picture& picture) {
  // Both orders exchange the chroma bytes of a four-byte pair and leave the luma: bytes 0 and 2 in
  // UYVY, 1 and 3 otherwise.
  constexpr imaging::ChannelOrder kChromaFirst = {2, 1, 0, 3};
  constexpr imaging::ChannelOrder kLumaFirst = {0, 3, 2, 1};
  const imaging::Size pairs = {picture.size.width / 2, picture.size.height};
  return ResultOf(imaging::ReorderChannelsInPlace4Ch(
      picture.planes[0].rows, pairs,
      FourCCEquivalent(picture.fourcc, kUYVY) ? kChromaFirst : kLumaFirst));
}

}  // namespace

HRESULT MirrorFrameInPlace(const Image& image, imaging::Reverse reverse) {
  const Picture& picture = image.picture;
  const bool columns = reverse != imaging::Reverse::Rows;
  const bool rows = reverse != imaging::Reverse::Columns;
  RETURN_HR_IF(E_NOTIMPL, IsPlanar(picture.fourcc) || (columns && picture.fourcc == kV210));

  const PlaneView& plane = picture.planes[0];
  RETURN_IF_FAILED(
      ResultOf(imaging::MirrorInPlace(plane.rows, plane.size, plane.unitBytes, reverse)));
  if (columns && !IsRGB(picture.fourcc)) RETURN_IF_FAILED(ExchangeChroma(picture));
  // Of 480 rows, row 0 holds the former 479 after the reversal; moving up gives it 478, an even
  // row again.
  if (rows && image.FieldOrder() != 0) ShiftRows(picture, RowShift::Up);
  return S_OK;
}

}  // namespace zd
