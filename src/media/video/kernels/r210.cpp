#include "media/video/kernels/r210.h"

#include "platform/imaging/colour_matrix.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace zd {
namespace {

constexpr int kPixelBytes = 4;
constexpr int kLevels = 1 << 10;
constexpr int kBlack = 64;
constexpr int kRange = 940 - kBlack;

constexpr auto kByteOfLevel = [] {
  std::array<uint8_t, kLevels> bytes = {};
  for (int level = 0; level < kLevels; ++level) {
    bytes[level] = (std::clamp(level - kBlack, 0, kRange) * UINT8_MAX + kRange / 2) / kRange;
  }
  return bytes;
}();

void ConvertRow(const uint8_t* source, uint8_t* target, int pixels) {
  for (; pixels > 0; --pixels, source += kPixelBytes, target += kPixelBytes) {
    const uint32_t word = source[0] << 24 | source[1] << 16 | source[2] << 8 | source[3];
    const uint8_t bgra[] = {kByteOfLevel[word % kLevels], kByteOfLevel[(word >> 10) % kLevels],
                            kByteOfLevel[(word >> 20) % kLevels], imaging::kOpaque};
    std::memcpy(target, bgra, sizeof bgra);
  }
}

}  // namespace

imaging::Status R210ToRgb32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size) {
  RETURN_IF_BAD_STATUS(Check(source, size, kPixelBytes));
  RETURN_IF_BAD_STATUS(Check(target, size, kPixelBytes));
  for (int y = 0; y < size.height; ++y) ConvertRow(source.Row(y), target.Row(y), size.width);
  return imaging::Status::Ok;
}

}  // namespace zd
