// Takes the channels of a stream from one sample rate to another, block by block, without seams.
#pragma once

#include "platform/signal/polyphase_filter.h"

#include <optional>

namespace zd {

// The output stays in phase with the input, but each output sample waits for the
// PolyphaseFilter::kHalfLength input samples that follow it; it has a gain of 0.98. Equal rates are
// copied, with neither wait nor gain. Only Setup allocates. Not locked.
template <class Sample>
class ChannelResampler {
 public:
  // One address for each channel that was set up.
  using Inputs = std::span<const Sample* const>;
  using Outputs = std::span<Sample* const>;

  explicit ChannelResampler(InstructionSet set = BestInstructionSet())
      : kernels_(&FilterKernelsFor(set)) {}

  // Other rates start a new stream; added channels join the running one as if silent so far. False
  // when nothing changed. When it throws, nothing has changed either.
  bool Setup(RatePair rates, size_t channels);

  // Starts a new stream, with silence before it.
  void Reset();

  // Exactly what the next Run of that many samples writes to each channel.
  size_t OutputCount(size_t inputCount) const;
  size_t Run(Inputs inputs, size_t inputCount, Outputs outputs);

  // Writes the OutputCount(kHalfLength) samples that are still owed, as if silence followed. The
  // stream stays where it is. With equal rates nothing is owed.
  size_t Flush(Outputs outputs);

 private:
  static constexpr size_t kChunk = 512;  // Input samples taken in at a time.
  static constexpr size_t kBatch = 64;   // Outputs whose taps all channels use while cached.

  // The last samples of the stream so far, followed by the chunk at work.
  using History = std::array<float, kFilterTaps + kChunk>;

  void Load(std::span<const Sample> input, History& history) const;
  void Store(const History& history, std::span<const FilterWindow> windows, Sample* output) const;
  size_t FilterChunk(FilterPosition& position, size_t chunk, Outputs outputs, size_t offset) const;

  const FilterKernels* kernels_;
  RatePair rates_;
  std::optional<PolyphaseFilter> filter_;
  FilterPosition position_;  // Counted from the start of a history.
  std::vector<History> histories_;
};

using ChannelResampler16 = ChannelResampler<int16_t>;
using ChannelResamplerFloat = ChannelResampler<float>;

extern template class ChannelResampler<int16_t>;
extern template class ChannelResampler<float>;

}  // namespace zd
