/*
 * Copies, fills and rewrites pixels row by row. Each function checks its planes and arguments
 * before the first write, and reaches its rows through the plane's step, so bottom-up pictures
 * need no special case.
 */
#include "platform/imaging/pixels.h"

#include "platform/imaging/kernels.h"

#include <algorithm>
#include <cstring>

namespace zd::imaging {
namespace {

constexpr int kChannels = 4;

}  // namespace

Status Copy(ConstPlane source, Plane target, Size size, int pixelBytes) {
  RETURN_IF_BAD_STATUS(Check(source, size, pixelBytes));
  RETURN_IF_BAD_STATUS(Check(target, size, pixelBytes));
  for (int y = 0; y < size.height; ++y) {
    // memmove lets a row overlap its own target, as when a picture shifts sideways in place. Rows
    // run from the top, so a downward shift within one picture would read rows already
    // overwritten.
    std::memmove(target.Row(y), source.Row(y), size_t(size.width) * pixelBytes);
  }
  return Status::Ok;
}

Status Fill(Plane target, Size size, std::span<const uint8_t> pixel) {
  // An empty pixel is refused here as size 0; the doubling below would never end with it.
  RETURN_IF_BAD_STATUS(Check(target, size, static_cast<int>(pixel.size())));
  // The first row doubles itself until it is full; the others are copies of it.
  const size_t rowBytes = size.width * pixel.size();
  std::ranges::copy(pixel, target.data);
  // Each turn copies at most what is already filled, so the ranges never overlap. Ten pixels of 3
  // bytes grow from 3 to 6, 12 and 24 bytes, then a last copy of 6 makes 30.
  for (size_t done = pixel.size(); done < rowBytes; done *= 2) {
    std::memcpy(target.data + done, target.data, std::min(done, rowBytes - done));
  }
  for (int y = 1; y < size.height; ++y) std::memcpy(target.Row(y), target.data, rowBytes);
  return Status::Ok;
}

Status SetChannel4Ch(Plane target, Size size, int channel, uint8_t value) {
  RETURN_IF_BAD_STATUS(Check(target, size, kChannels));
  if (channel < 0 || channel >= kChannels) return Status::NotSupported;
  for (int y = 0; y < size.height; ++y) {
    uint8_t* bytes = target.Row(y) + channel;
#pragma GCC unroll 4
    for (ptrdiff_t x = 0; x < size.width; ++x) bytes[x * kChannels] = value;
  }
  return Status::Ok;
}

Status ReorderChannelsInPlace4Ch(Plane plane, Size size, ChannelOrder order) {
  RETURN_IF_BAD_STATUS(Check(plane, size, kChannels));
  // The kernels do not check this: an index of 4 or more would reach beyond the pixel's own bytes.
  if (std::ranges::max(order) >= kChannels) return Status::NotSupported;
  const auto reorder = BestConvertKernels().reorder;
  for (int y = 0; y < size.height; ++y) reorder(plane.Row(y), plane.Row(y), size.width, order);
  return Status::Ok;
}

Status MultiplyAndAdd(Plane plane, Size size, uint8_t factor, std::span<const uint8_t> addend) {
  RETURN_IF_BAD_STATUS(Check(plane, size, static_cast<int>(addend.size())));
  for (int y = 0; y < size.height; ++y) {
    uint8_t* byte = plane.Row(y);
    for (int x = 0; x < size.width; ++x) {
      // Computed in int, so nothing wraps before the clamp: 200 with factor 64 and addend 10 gives
      // (12800 + 64) / 128 = 100, then 110.
      for (const uint8_t added : addend) {
        *byte = ClampToByte((*byte * factor + kFactorOne / 2) / kFactorOne + added);
        ++byte;
      }
    }
  }
  return Status::Ok;
}

}  // namespace zd::imaging
