/*
 * Computes where planes, rows and pixels lie from the format, size and stride alone, without
 * touching a buffer. GetFormatTraits decides which images are accepted, and both GetPlaneLayout
 * and ImagePixelOffset ask it before they compute plane positions. ImageRowBytes and ImageByteSize
 * do not ask it, so a caller that needs the shape checked must do that first.
 */
#include "media/video/kernels/image_layout.h"

#include "media/video/kernels/v210.h"

#include <cstdlib>

namespace zd {
namespace {

// A stride of 0 stands for rows without padding. The stride counts pixels, and RowBytes turns it
// into bytes.
int32_t PitchOf(const ImageFormat& image) { return image.stride ? image.stride : image.width; }

// Widened before abs, because the lowest 32-bit value has no positive counterpart in 32 bits.
int64_t RowsOf(const ImageFormat& image) { return std::abs(int64_t{image.height}); }

std::optional<FormatTraits> TraitsOf(FourCC code) {
  if (code == kRGB8) return FormatTraits{.bitsPerPixel = 8};
  if (code == kI420 || code == kYV12) {
    return FormatTraits{.isYuv = true, .isPlanar = true, .bitsPerPixel = 12};
  }
  const auto packing = PackingOf(code);
  if (!packing) return std::nullopt;
  return FormatTraits{.isYuv = !IsRgb(*packing), .bitsPerPixel = 8 * PixelBytes(*packing)};
}

bool HasPlanes(const FormatTraits& traits, View422 view) {
  return traits.isPlanar || (traits.isYuv && view == View422::Planar);
}

}  // namespace

std::optional<FormatTraits> GetFormatTraits(const ImageFormat& image) {
  const auto traits = TraitsOf(image.fourcc);
  if (!traits || image.width < 0 || PitchOf(image) < image.width) return std::nullopt;
  // An odd width or stride would split a chroma pair. A stride of 0 is even and passes.
  if (traits->isYuv && (image.width % 2 || image.stride % 2)) return std::nullopt;
  return traits;
}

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

std::optional<PlaneLayout> GetPlaneLayout(const ImageFormat& image, View422 view) {
  const auto traits = GetFormatTraits(image);
  if (!traits) return std::nullopt;
  const int32_t pitch = PitchOf(image);
  if (!HasPlanes(*traits, view)) {
    return PlaneLayout{.rowBytes = {RowBytes(image.fourcc, pitch)},
                       .bottomUp = !traits->isYuv && image.height > 0};
  }
  const int64_t first = pitch * RowsOf(image);
  // A chroma plane has a quarter of the luma bytes in 4:2:0 and half of them in 4:2:2. I420 of 640
  // by 480 has its planes at 0, 307200 and 384000.
  const int64_t second = first + first / (traits->isPlanar ? 4 : 2);
  // Offsets are listed by role, so where Cr is stored first the two chroma offsets change places.
  const bool crFirst = image.fourcc == kYV12 || image.fourcc == kYVYU;
  return PlaneLayout{.offsets = {0, crFirst ? second : first, crFirst ? first : second},
                     .rowBytes = {pitch, pitch / 2, pitch / 2}};
}

std::optional<PlaneOffsets> ImagePixelOffset(const ImageFormat& image, int x, int y, View422 view) {
  const int64_t row = int64_t{ImageRowBytes(image)} * y;
  // v210 and r210 have no traits, so they must be answered before the lookup below. Pixel 7 of
  // v210 lies in the second group, 16 bytes into the row.
  if (image.fourcc == kV210) {
    return PlaneOffsets{row + int64_t{x / kV210GroupPixels} * kV210GroupBytes};
  }
  if (image.fourcc == kR210) return PlaneOffsets{row + int64_t{4} * x};

  const auto traits = GetFormatTraits(image);
  if (!traits) return std::nullopt;
  if (!HasPlanes(*traits, view)) return PlaneOffsets{row + int64_t{x} * traits->bitsPerPixel / 8};
  const int64_t pitch = PitchOf(image);
  // Two rows share one chroma row in 4:2:0 only. At pitch 640, column 10 of row 5 lies at 320 * 2
  // + 5 = 645 in an I420 chroma plane.
  const int64_t chroma = pitch / 2 * (traits->isPlanar ? y / 2 : y) + x / 2;
  return PlaneOffsets{pitch * y + x, chroma, chroma};
}

int32_t ImageRowBytes(const ImageFormat& image) {
  return image.fourcc == kRGB8 ? PitchOf(image) : RowBytes(image.fourcc, PitchOf(image));
}

int64_t ImageByteSize(const ImageFormat& image) {
  const int64_t firstPlane = ImageRowBytes(image) * RowsOf(image);
  return IsPlanar(image.fourcc) ? firstPlane * BitsPerPixel(image.fourcc) / 8 : firstPlane;
}

}  // namespace zd
