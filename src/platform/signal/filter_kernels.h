// The inner loops of the resampler.
#pragma once

#include "platform/cpu/features.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

namespace zd {

inline constexpr size_t kFilterTaps = 64;
// Products are summed in this many interleaved lanes by every form, so that all round alike.
inline constexpr size_t kFilterLanes = 8;

struct alignas(32) FilterTaps {
  std::array<float, kFilterTaps> weights;
};

// What one output sample is made of.
struct FilterWindow {
  size_t firstInput;
  const FilterTaps* taps;
};

struct FilterKernels {
  // One output sample for each window.
  void (*filter)(const float* input, std::span<const FilterWindow> windows, float* output);
  // Neither scales. Narrowing rounds half to even and saturates; its input fits in 32 bits.
  void (*widen)(std::span<const int16_t> input, float* output);
  void (*narrow)(std::span<const float> input, int16_t* output);
};

extern const FilterKernels kPlainFilterKernels;
extern const FilterKernels kAvx2FilterKernels;

inline const FilterKernels& FilterKernelsFor(InstructionSet set) {
  return set == InstructionSet::Avx2 ? kAvx2FilterKernels : kPlainFilterKernels;
}

}  // namespace zd
