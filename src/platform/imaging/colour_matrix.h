// Fixed-point conversions between studio-range YCbCr and full-range RGB, with 8 fractional bits.
#pragma once

#include <cstdint>

namespace zd::imaging {

// With y = Y - 16, u = Cb - 128 and v = Cr - 128, each result clamped to a byte:
//   R = (298 y + redFromCr v + rounding) >> 8
//   G = (298 y - greenFromCb u - greenFromCr v + rounding) >> 8
//   B = (298 y + blueFromCb u + rounding) >> 8
// The vector form works in 16 bits. It needs blueFromCb and rounding to be even, and green's two
// weights to be even as well unless they sum to less than 256.
struct YuvToRgb {
  static constexpr int kLumaGain = 298;

  int redFromCr;
  int greenFromCb;
  int greenFromCr;
  int blueFromCb;
  int rounding;
};

// Y = (weighted pixel + bias) >> 8; Cb and Cr = (both weighted pixels of a pair + bias) >> 9.
// The weights must keep every result within a byte, and those of Cb and Cr fit a signed byte.
struct RgbToYuv {
  struct Weights {
    int blue;
    int green;
    int red;
    int bias;
  };

  Weights y;
  Weights cb;
  Weights cr;
};

inline constexpr uint8_t kBlackLuma = 16;
inline constexpr uint8_t kNeutralChroma = 128;
inline constexpr uint8_t kOpaque = 255;

struct ColourMatrix {
  YuvToRgb toRgb;
  RgbToYuv toYuv;
};

// Rounds to nearest.
inline constexpr ColourMatrix kBt601 = {
    .toRgb = {409, 100, 208, 516, 128},
    .toYuv = {.y = {25, 129, 66, (kBlackLuma << 8) + 128},
              .cb = {112, -74, -38, (kNeutralChroma << 9) + 256},
              .cr = {-18, -94, 112, (kNeutralChroma << 9) + 256}},
};

}  // namespace zd::imaging
