/*
 * Mirrors pictures in place and turns them by a quarter. Both entry points check planes and pixel
 * size before the first write. Work on single pixels goes to the geometry kernels, while swapping
 * rows moves plain bytes and so takes any pixel size.
 */
#include "platform/imaging/orient.h"

#include "platform/imaging/kernels.h"

#include <algorithm>
#include <cstring>

namespace zd::imaging {
namespace {

constexpr int kLargestPixel = 4;

void SwapRows(uint8_t* a, uint8_t* b, size_t bytes) {
  uint8_t held[4096];
  for (size_t done = 0; done < bytes; done += sizeof held) {
    const size_t count = std::min(sizeof held, bytes - done);
    std::memcpy(held, a + done, count);
    std::memcpy(a + done, b + done, count);
    std::memcpy(b + done, held, count);
  }
}

}  // namespace

Status MirrorInPlace(Plane plane, Size size, int pixelBytes, Reverse reverse) {
  RETURN_IF_BAD_STATUS(Check(plane, size, pixelBytes));
  if (reverse != Reverse::Rows) {
    if (pixelBytes > kLargestPixel) return Status::BadSize;
    const auto reverseInPlace = BestGeometryKernels().reverseInPlace;
    for (int y = 0; y < size.height; ++y) reverseInPlace(plane.Row(y), size.width, pixelBytes);
  }
  if (reverse != Reverse::Columns) {
    // With an odd height the middle row stays where it is: five rows swap 0 with 4 and 1 with 3.
    for (int top = 0, bottom = size.height - 1; top < bottom; ++top, --bottom) {
      SwapRows(plane.Row(top), plane.Row(bottom), size_t(size.width) * pixelBytes);
    }
  }
  return Status::Ok;
}

Status Rotate(ConstPlane source, Size sourceSize, Plane target, int pixelBytes, Turn turn) {
  RETURN_IF_BAD_STATUS(Check(source, sourceSize, pixelBytes));
  RETURN_IF_BAD_STATUS(Check(target, {sourceSize.height, sourceSize.width}, pixelBytes));
  if (pixelBytes > kLargestPixel) return Status::BadSize;
  // A quarter turn is a transposition with one side upside down.
  if (turn == Turn::Left) {
    // Transposing sends source pixel (x, y) to (y, x). With the target's rows counted from the
    // bottom, the source's top right pixel lands at the top left.
    target = target.UpsideDown(sourceSize.width);
  } else {
    source = source.UpsideDown(sourceSize.height);
  }
  BestGeometryKernels().transpose(source, sourceSize, target, pixelBytes);
  return Status::Ok;
}

}  // namespace zd::imaging
