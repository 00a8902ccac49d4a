/*
 * Converts r210 rows to RGB32 with the AVX2 kernel if the processor has it, and with the plain
 * loop here otherwise.
 */
#include "media/video/kernels/r210.h"

#include "media/video/kernels/r210_kernels.h"
#include "platform/imaging/kernels.h"

namespace zd {

void R210RowToRgb32Plain(const uint8_t* source, uint8_t* target, int pixels) {
  for (; pixels > 0; --pixels, source += kR210PixelBytes) {
    const int word = source[0] << 24 | source[1] << 16 | source[2] << 8 | source[3];
    for (const int shift : {0, 10, 20}) {
      // The shifts yield blue, green and red, the byte order of the target. Level 502 gives 438 *
      // 9539 = 4178082, and adding 16384 before the shift by 15 rounds it to 128. Levels below 64
      // go negative, which the clamp has to catch.
      const int scaled = ((word >> shift & kR210LevelMask) - kR210Black) * kR210Gain;
      *target++ = imaging::ClampToByte((scaled + (1 << kR210GainBits) / 2) >> kR210GainBits);
    }
    *target++ = imaging::kOpaque;
  }
}

imaging::Status R210ToRgb32(imaging::ConstPlane source, imaging::Plane target, imaging::Size size) {
  RETURN_IF_BAD_STATUS(Check(source, size, kR210PixelBytes));
  RETURN_IF_BAD_STATUS(Check(target, size, PixelBytes(imaging::Packing::Bgra)));
  const auto convert = HasAvx2() ? R210RowToRgb32Avx2 : R210RowToRgb32Plain;
  for (int y = 0; y < size.height; ++y) convert(source.Row(y), target.Row(y), size.width);
  return imaging::Status::Ok;
}

}  // namespace zd
