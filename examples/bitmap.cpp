/*
 * Writes a frame's picture to a 32-bit bitmap file. SaveBitmap asks the frame for its buffer, lets
 * PixelAt pick out and convert each pixel, then writes two headers and the pixels. The whole
 * picture is converted before the file is opened, so an unsupported format leaves an existing file
 * untouched.
 */
#include "bitmap.h"

#include "client.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>

namespace {

RGBQUAD FromYCbCr(int y, int cb, int cr, bool bt709) {
  const double redShare = bt709 ? 0.2126 : 0.299;
  const double blueShare = bt709 ? 0.0722 : 0.114;
  // Luma runs from 16 to 235, and chroma 112 steps either side of 128. For y = 235 and both
  // chromas 128, luma, red and blue are 1, and so is green, which gives white.
  const double luma = (y - 16) / 219.0;
  const double red = luma + (1 - redShare) * (cr - 128) / 112;
  const double blue = luma + (1 - blueShare) * (cb - 128) / 112;
  // Solves luma, the weighted sum of the three colours, for green. It needs red and blue
  // unclamped, so clamping waits until the conversion to bytes.
  const double green = (luma - redShare * red - blueShare * blue) / (1 - redShare - blueShare);
  const auto byte = [](double v) {
    return static_cast<BYTE>(std::lround(255 * std::clamp(v, 0.0, 1.0)));
  };
  return {byte(blue), byte(green), byte(red), 0};
}

RGBQUAD PixelAt(const uint8_t* row, int x, zd::FourCC format) {
  // Two neighbours share four bytes: x = 5 has its group at byte 8, and its luma in UYVY is byte
  // 11.
  const uint8_t* pair = row + x / 2 * 4;
  switch (format) {
    case zd::kUYVY:
    case zd::kHDYC: return FromYCbCr(row[2 * x + 1], pair[0], pair[2], format == zd::kHDYC);
    case zd::kYUY2: return FromYCbCr(row[2 * x], pair[1], pair[3], false);
    case zd::kYVYU: return FromYCbCr(row[2 * x], pair[3], pair[1], false);
    case zd::kRGB24: return {row[3 * x], row[3 * x + 1], row[3 * x + 2], 0};
    case zd::kRGB32:
    case zd::kARGB32: return {row[4 * x], row[4 * x + 1], row[4 * x + 2], 0};
    default: throw Failure{L"a picture in this pixel format cannot be saved"};
  }
}

}  // namespace

void SaveBitmap(IMFrame_I& frame, const std::wstring& path) {
  zd::FrameBufferInfo info;
  Check(frame.GetBufferInfo(&info), L"reading the picture");
  const zd::VideoProps& video = info.props.video;
  const int rows = std::abs(video.height);
  if (!info.video || rows == 0) throw Failure{L"the frame has no picture"};

  std::vector<RGBQUAD> pixels;
  for (int y = 0; y < rows; ++y) {
    const auto* row = static_cast<const uint8_t*>(info.video) + ptrdiff_t{y} * video.rowBytes;
    for (int x = 0; x < video.width; ++x) pixels.push_back(PixelAt(row, x, video.fourcc));
  }

  // RGB heights follow the bitmap rule already; YUV is always top-down.
  const bool isRgb =
      video.fourcc == zd::kRGB24 || video.fourcc == zd::kRGB32 || video.fourcc == zd::kARGB32;
  // Bitmap rows are padded to 4 bytes, which 32-bit pixels meet at any width, so the rows follow
  // each other without gaps. 1920 x 1080 gives 8294400 bytes.
  const auto pixelBytes = static_cast<DWORD>(pixels.size() * sizeof(RGBQUAD));
  constexpr DWORD kHeaderBytes = sizeof(BITMAPFILEHEADER) + sizeof(BITMAPINFOHEADER);
  // Stored low byte first, the type reads BM in the file.
  const BITMAPFILEHEADER header{
      .bfType = 'B' | 'M' << 8, .bfSize = kHeaderBytes + pixelBytes, .bfOffBits = kHeaderBytes};
  // A negative height marks the rows as top-down.
  const BITMAPINFOHEADER layout{.biSize = sizeof layout,
                                .biWidth = video.width,
                                .biHeight = isRgb ? video.height : -rows,
                                .biPlanes = 1,
                                .biBitCount = 32};

  std::ofstream file(std::filesystem::path(path), std::ios::binary);
  file.write(reinterpret_cast<const char*>(&header), sizeof header);
  file.write(reinterpret_cast<const char*>(&layout), sizeof layout);
  file.write(reinterpret_cast<const char*>(pixels.data()), pixelBytes);
  // Stream errors persist, so this one check also catches a failed open or write.
  if (!file.flush()) throw Failure{L"writing " + path + L" failed"};
}
