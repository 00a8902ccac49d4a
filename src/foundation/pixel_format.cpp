#include "foundation/pixel_format.h"

#include <algorithm>
#include <cstdlib>

namespace zd {
namespace {

enum Trait : unsigned { kPacked = 1, kPlanar = 2, kRgb = 4, kChroma420 = 8 };

struct Facts {
  FourCC code = 0;
  int bitsPerPixel = 0;
  unsigned traits = 0;
};

constexpr Facts kFacts[] = {
    {kHDYC, 16, kPacked},
    {kUYVY, 16, kPacked},
    {kYUY2, 16, kPacked},
    {kYVYU, 16, kPacked},
    {kV210, 20, kPacked},
    {kR210, 32, kPacked | kRgb},
    {kRGB32, 32, kPacked | kRgb},
    {kARGB32, 32, kPacked | kRgb},
    {kRGB24, 24, kPacked | kRgb},
    {kRGB8, 8, kPacked | kRgb},
    {kRGB565, 16, kRgb},
    {kRGB555, 16, kRgb},
    {kYV12, 12, kPlanar | kChroma420},
    {kI420, 12, kPlanar | kChroma420},
    {kNV12, 16, kPlanar | kChroma420},  // Not 12: the rest of the SDK counts it this way.
    {kY422, 16, kPlanar},
    {kY444, 24, kPlanar},
    {kIYU2, 24},
    {kYVU9, 9},
};

Facts FactsOf(FourCC code) {
  const auto* facts = std::ranges::find(kFacts, code, &Facts::code);
  return facts == std::end(kFacts) ? Facts{} : *facts;
}

int64_t WideRowBytes(FourCC code, int64_t width) {
  if (code == kV210) return (width + 47) / 48 * 128;
  if (code == kR210) return (width + 63) / 64 * 256;
  if (IsPlanar(code)) return width;
  return (BitsPerPixel(code) * width / 8 + 3) / 4 * 4;
}

using enum PixelFormatDescriptor::Layout;
using enum PixelFormatDescriptor::Colours;

constexpr PixelFormatDescriptor kDescriptors[] = {
    {kYUY2, 16, 2, 1, {0, 1, 3}, {2, 4, 4}, Packed, YCbCr},
    {kUYVY, 16, 2, 1, {1, 0, 2}, {2, 4, 4}, Packed, YCbCr},
    {kYV12, 12, 2, 2, {0, 0, 0}, {1, 1, 1}, Planar, YCbCr},
    {kYVYU, 16, 2, 1, {0, 3, 1}, {2, 4, 4}, Packed, YCbCr},
    {kI420, 12, 2, 2, {0, 0, 0}, {1, 1, 1}, Planar, YCbCr},
    {kIYU2, 24, 1, 1, {2, 1, 0}, {3, 3, 3}, Packed, YCbCr},
    {kRGB32, 32, 1, 1, {2, 1, 0}, {4, 4, 4}, Packed, RGB},
    {kARGB32, 32, 1, 1, {2, 1, 0}, {4, 4, 4}, Packed, RGB},
    {kRGB24, 24, 1, 1, {2, 1, 0}, {3, 3, 3}, Packed, RGB},
    {kRGB565, 16, 1, 1, {1, 0, 0}, {2, 2, 2}, Packed, RGB},
    {kRGB555, 16, 1, 1, {1, 0, 0}, {2, 2, 2}, Packed, RGB},
    {kHDYC, 16, 2, 1, {1, 0, 2}, {2, 4, 4}, Packed, YCbCr},
    {kV210, 20, 2, 1, {1, 0, 2}, {2, 4, 4}, Packed, YCbCr},
    {kR210, 32, 1, 1, {0, 1, 2}, {4, 4, 4}, Packed, RGB},
    {kNV12, 12, 2, 2, {0, 0, 0}, {1, 1, 1}, Planar, YCbCr},
};

}  // namespace

int BitsPerPixel(FourCC code) { return FactsOf(code).bitsPerPixel; }

bool IsPackedFormat(FourCC code) { return FactsOf(code).traits & kPacked; }

bool IsPlanar(FourCC code) { return FactsOf(code).traits & kPlanar; }

bool IsPlanar420(FourCC code) { return FactsOf(code).traits & kChroma420; }

bool IsRGB(FourCC code) { return FactsOf(code).traits & kRgb; }

bool IsBottomUp(const VideoProps& props) {
  return IsRGB(props.fourcc) && props.fourcc != kRGB8 && props.height > 0 && props.rowBytes >= 0;
}

int32_t RowBytes(FourCC code, int32_t width) {
  const int64_t bytes = WideRowBytes(code, width);
  return bytes < 0 || bytes > INT32_MAX ? 0 : static_cast<int32_t>(bytes);
}

int32_t WidthFromRowBytes(FourCC code, int32_t rowBytes) {
  if (code == kV210) return rowBytes / 128 * 48;
  if (code == kR210) return rowBytes / 256 * 64;
  if (IsPlanar(code)) return rowBytes;
  const int bits = BitsPerPixel(code);
  return bits == 0 ? 0 : static_cast<int32_t>(int64_t{rowBytes} * 8 / bits);
}

int32_t ImageFormatRowBytes(const ImageFormat& image) {
  if (!IsPackedImageFormat(image)) return 0;
  return RowBytes(image.fourcc, image.stride ? image.stride : image.width);
}

int32_t PropsRowBytes(const VideoProps& props) {
  return ImageFormatRowBytes({props.fourcc, props.width});
}

int64_t ImageFormatFrameBytes(const ImageFormat& image) {
  if (!IsPackedImageFormat(image) && !IsPlanar420(image.fourcc)) return 0;
  return PictureBytes({.fourcc = image.fourcc,
                       .width = image.stride ? image.stride : image.width,
                       .height = image.height});
}

int64_t PictureBytes(const VideoProps& props) {
  const int64_t row = props.rowBytes > 0 ? props.rowBytes : RowBytes(props.fourcc, props.width);
  const int64_t firstPlane = row * std::abs(int64_t{props.height});
  if (IsPlanar420(props.fourcc)) return firstPlane + firstPlane / 2;
  if (!IsPlanar(props.fourcc)) return firstPlane;
  const int planes = BitsPerPixel(props.fourcc) / 8;
  return std::min(firstPlane, INT64_MAX / planes) * planes;
}

std::span<const PixelFormatDescriptor> PixelFormatTable() { return kDescriptors; }

}  // namespace zd
