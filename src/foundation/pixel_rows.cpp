#include "foundation/pixel_rows.h"

#include "foundation/x86/row_kernels_avx2.h"
#include "platform/imaging/kernels.h"

#include <algorithm>

namespace zd {
namespace {

constexpr auto kUnpremultiplyFactors = [] {
  std::array<int32_t, 256> factors = {};
  for (int alpha = 1; alpha < 256; ++alpha) {
    factors[alpha] = std::min<int>((kUnpremultiplyScale + alpha / 2) / alpha, INT16_MAX);
  }
  return factors;
}();

size_t InWholeSteps(size_t pixels) { return pixels - pixels % kPixelsPerStep; }

int PairsInWholeSteps(size_t pixels) { return static_cast<int>(InWholeSteps(pixels) / 2); }

}  // namespace

void UnpremultiplyAlphaSSE(uint8_t* target, const uint8_t* source, size_t pixels,
                           InstructionSet set) {
  const size_t done =
      set == InstructionSet::Avx2 ? avx2::UnpremultiplyAlpha(target, source, pixels) : 0;
  for (size_t at = 4 * done; at < 4 * InWholeSteps(pixels); at += 4) {
    const uint8_t alpha = source[at + 3];
    for (size_t i = at; i < at + 3; ++i) {
      target[i] = imaging::ClampToByte(source[i] * kUnpremultiplyFactors[alpha] >> 8);
    }
    target[at + 3] = alpha;
  }
}

void UYVYToRGB32SSE(uint8_t* target, const uint8_t* source, size_t pixels,
                    const imaging::YuvToRgb& matrix) {
  imaging::BestConvertKernels().pairsToBgra(source, imaging::Packing::Uyvy, target,
                                            PairsInWholeSteps(pixels), matrix);
}

void RGB32ToUYVYSSE(uint8_t* target, const uint8_t* source, size_t pixels,
                    const imaging::RgbToYuv& matrix) {
  imaging::BestConvertKernels().bgraToPairs(source, target, imaging::Packing::Uyvy,
                                            PairsInWholeSteps(pixels), matrix);
}

}  // namespace zd
