// What is known about each pixel format, and the sizes of rows and pictures.
#pragma once

#include "interfaces/media_types.h"

#include <array>
#include <span>

namespace zd {

// 0 for an unknown code.
int BitsPerPixel(FourCC code);
bool IsPackedFormat(FourCC code);
bool IsPlanar(FourCC code);
bool IsPlanar420(FourCC code);
bool IsRGB(FourCC code);

// Whether the rows are stored from the bottom. RGB8 stands for a single plane and never is.
bool IsBottomUp(const VideoProps& props);

// The luma row of a planar format. 0 for an unknown code and for a row beyond 32 bits.
int32_t RowBytes(FourCC code, int32_t width);
// The pixels that such a row has room for. 0 for an unknown code.
int32_t WidthFromRowBytes(FourCC code, int32_t rowBytes);

struct ImageFormat {
  FourCC fourcc = 0;
  int32_t width = 0;
  int32_t height = 0;  // Signed as in VideoProps.
  int32_t stride = 0;  // In pixels; 0 means the width.
};

inline bool IsPackedImageFormat(const ImageFormat& image) { return IsPackedFormat(image.fourcc); }
inline bool IsPackedVideoProps(const VideoProps& props) { return IsPackedFormat(props.fourcc); }

// Both 0 unless the format is packed.
int32_t ImageFormatRowBytes(const ImageFormat& image);
int32_t PropsRowBytes(const VideoProps& props);

// 0 unless the format is packed or planar 4:2:0.
int64_t ImageFormatFrameBytes(const ImageFormat& image);

// The bytes of all planes of a picture. Row bytes of 0 mean rows without padding.
int64_t PictureBytes(const VideoProps& props);

// Where a format keeps its components: Y, U, V or R, G, B.
struct PixelFormatDescriptor {
  enum class Layout : uint8_t { Packed, Planar };
  enum class Colours : uint8_t { RGB, YCbCr };

  FourCC code;
  uint16_t bitsPerPixel;
  uint8_t chromaDivisorX;
  uint8_t chromaDivisorY;
  std::array<uint8_t, 3> positions;
  std::array<uint8_t, 3> steps;
  Layout layout;
  Colours colours;
};

// The formats that can travel in a DirectShow media type.
std::span<const PixelFormatDescriptor> PixelFormatTable();

}  // namespace zd
