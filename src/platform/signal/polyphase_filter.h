// The Kaiser-windowed sinc filter that takes one sample rate to another.
#pragma once

#include "platform/signal/filter_kernels.h"

#include <vector>

namespace zd {

// In Hz.
struct RatePair {
  uint32_t input = 0;
  uint32_t output = 0;

  bool operator==(const RatePair&) const = default;
};

// Where an output sample lies among the input samples. Being an exact fraction, it never drifts,
// and does not depend on how the input is cut into blocks.
struct FilterPosition {
  uint64_t sample = 0;
  uint64_t phase = 0;
};

class PolyphaseFilter {
 public:
  // An output sample needs this many input samples on either side.
  static constexpr size_t kHalfLength = kFilterTaps / 2;

  // Throws std::invalid_argument for a rate of 0.
  explicit PolyphaseFilter(RatePair rates);

  // The number of output samples from the position on that lie before an input sample.
  size_t CountBefore(FilterPosition position, uint64_t end) const;

  // The window at the position, which then moves on to the next output sample. Rates with more
  // phases than the table holds get their taps interpolated into `spare`.
  FilterWindow Next(FilterPosition& position, FilterTaps& spare) const;

 private:
  const FilterTaps& Interpolate(uint64_t phase, FilterTaps& taps) const;

  uint64_t phases_;  // From one input sample to the next.
  uint64_t step_;    // In phases, from one output sample to the next.
  FilterPosition advance_;
  std::vector<FilterTaps> table_;
};

}  // namespace zd
