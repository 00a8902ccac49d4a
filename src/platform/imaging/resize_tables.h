// The weights of a resize along one axis, and their layout for the row kernels.
#pragma once

#include "platform/imaging/interpolation.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace zd::imaging {

inline constexpr int kWeightBits = 14;
inline constexpr int kWeightOne = 1 << kWeightBits;

// Target position i is the weighted sum of `taps` source positions from first[i] on. They all lie
// inside the source, and their weights sum to exactly kWeightOne.
struct AxisFilter {
  int taps = 0;
  std::vector<int> first;
  std::vector<int16_t> weights;

  const int16_t* WeightsAt(int position) const { return &weights[size_t(position) * taps]; }
};

// Equal lengths give the identity, whatever the interpolation.
AxisFilter MakeAxisFilter(int sourceLength, int targetLength, Interpolation interpolation);

// An axis filter spread over the interleaved samples of a row, in groups of eight target samples
// with their taps in pairs.
struct RowFilter {
  static constexpr int kGroup = 8;
  static constexpr int kHalfGroup = kGroup / 2;
  static constexpr int kBlock = 4 * kGroup;  // The tables are padded to whole blocks.
  static constexpr int kWindow = 16;
  // The kernels may read this far beyond the source row.
  static constexpr int kSlack = 32;

  struct alignas(32) Group {
    // For each half of the group, picks the first pair of taps of its four samples, as 16-bit
    // values, out of its window of the source row.
    std::array<uint8_t, 2 * kWindow> picks;
    std::array<int32_t, kGroup> first;
  };
  struct alignas(32) PairWeights {
    std::array<std::array<int16_t, 2>, kGroup> ofSample;
  };

  int samples = 0;
  int channels = 0;
  int pairs = 0;
  bool fitsWindows = true;  // False when the source is shrunk too far for `picks`.
  std::vector<Group> groups;
  std::vector<std::array<int32_t, 2>> windows;  // Where each group's two windows start.
  std::vector<PairWeights> weights;             // `pairs` of them for each group.
};

RowFilter MakeRowFilter(const AxisFilter& filter, int channels);

}  // namespace zd::imaging
