/*
 * Computes filter outputs and converts samples in portable code, handed out as a table by
 * FilterKernelsFor. The AVX2 functions also call these for whatever does not fill a group, so the
 * filter results of both must agree to the bit.
 */
#include "platform/signal/filter_kernels.h"

#include "platform/signal/nearest_sample.h"

namespace zd {
namespace {

float WeightedSum(const float* input, const float* weights) {
  float sums[kFilterLanes];
  for (size_t lane = 0; lane < kFilterLanes; ++lane) sums[lane] = input[lane] * weights[lane];
  for (size_t tap = kFilterLanes; tap < kFilterTaps; tap += kFilterLanes) {
    for (size_t lane = 0; lane < kFilterLanes; ++lane) {
      sums[lane] += input[tap + lane] * weights[tap + lane];
    }
  }
  // Neighbours first, then pairs, then halves: the AVX2 form adds its lanes in this order, and a
  // float sum depends on it.
  return ((sums[0] + sums[1]) + (sums[2] + sums[3])) + ((sums[4] + sums[5]) + (sums[6] + sums[7]));
}

void Filter(const float* input, std::span<const FilterWindow> windows, float* output) {
  for (const FilterWindow& window : windows) {
    *output++ = WeightedSum(input + window.firstInput, window.taps->weights.data());
  }
}

void Widen(std::span<const int16_t> input, float* output) { std::ranges::copy(input, output); }

void Narrow(std::span<const float> input, int16_t* output) {
  for (const float value : input) *output++ = static_cast<int16_t>(NearestSample<16>(value));
}

}  // namespace

const FilterKernels kPlainFilterKernels = {Filter, Widen, Narrow};

}  // namespace zd
