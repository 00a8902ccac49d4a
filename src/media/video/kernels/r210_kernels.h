// The inner loop of reading r210, for each instruction set.
#pragma once

#include "media/video/kernels/r210.h"

#include <cstdint>

namespace zd {

inline constexpr int kR210PixelBytes = 4;
inline constexpr int kR210LevelMask = 0x3FF;

// 255 / (white - black) with 15 fractional bits.
inline constexpr int kR210GainBits = 15;
inline constexpr int kR210Gain = 9539;

void R210RowToRgb32Plain(const uint8_t* source, uint8_t* target, int pixels);
void R210RowToRgb32Avx2(const uint8_t* source, uint8_t* target, int pixels);

}  // namespace zd
