/*
 * Filters and converts in groups with AVX2 and leaves the rest of each call to the plain kernels,
 * with the pointers already moved past what is done. Lanes are added in the order WeightedSum
 * uses, so an output does not depend on which form made it.
 */
#include "platform/signal/filter_kernels.h"

#include <immintrin.h>

namespace zd {
namespace {

[[gnu::target("avx2"), gnu::always_inline]] inline __m256 LaneSums(const float* input,
                                                                   const FilterWindow& window) {
  const float* samples = input + window.firstInput;
  const float* weights = window.taps->weights.data();
  // The aligned load relies on FilterTaps being aligned to 32 bytes, and tap advances by just that
  // much. A window may start at any sample, so the input is loaded unaligned.
  __m256 sums = _mm256_loadu_ps(samples) * _mm256_load_ps(weights);
#pragma GCC unroll 8
  for (size_t tap = kFilterLanes; tap < kFilterTaps; tap += kFilterLanes) {
    sums += _mm256_loadu_ps(samples + tap) * _mm256_load_ps(weights + tap);
  }
  return sums;
}

// Four outputs share the work of adding up their lanes.
[[gnu::target("avx2")]] void Filter(const float* input, std::span<const FilterWindow> windows,
                                    float* output) {
  for (; windows.size() >= 4; windows = windows.subspan(4), output += 4) {
    const __m256 first = _mm256_hadd_ps(LaneSums(input, windows[0]), LaneSums(input, windows[1]));
    const __m256 second = _mm256_hadd_ps(LaneSums(input, windows[2]), LaneSums(input, windows[3]));
    // The low half now holds the sums of lanes 0 to 3 for the four outputs, the high half those of
    // lanes 4 to 7.
    const __m256 halves = _mm256_hadd_ps(first, second);
    _mm_storeu_ps(output, _mm256_castps256_ps128(halves) + _mm256_extractf128_ps(halves, 1));
  }
  kPlainFilterKernels.filter(input, windows, output);
}

[[gnu::target("avx2")]] void Widen(std::span<const int16_t> input, float* output) {
  for (; input.size() >= 8; input = input.subspan(8), output += 8) {
    const __m128i samples = _mm_loadu_si128(reinterpret_cast<const __m128i*>(input.data()));
    _mm256_storeu_ps(output, _mm256_cvtepi32_ps(_mm256_cvtepi16_epi32(samples)));
  }
  kPlainFilterKernels.widen(input, output);
}

[[gnu::target("avx2")]] void Narrow(std::span<const float> input, int16_t* output) {
  for (; input.size() >= 8; input = input.subspan(8), output += 8) {
    // Rounds half to even in the default rounding mode. Beyond 32 bits even a positive value would
    // become the lowest integer, hence the limit on the input.
    const __m256i samples = _mm256_cvtps_epi32(_mm256_loadu_ps(input.data()));
    // Packing two 128-bit halves keeps the order; a 256-bit pack would interleave them.
    _mm_storeu_si128(
        reinterpret_cast<__m128i*>(output),
        _mm_packs_epi32(_mm256_castsi256_si128(samples), _mm256_extracti128_si256(samples, 1)));
  }
  kPlainFilterKernels.narrow(input, output);
}

}  // namespace

const FilterKernels kAvx2FilterKernels = {Filter, Widen, Narrow};

}  // namespace zd
