/*
 * Converts the sample rate of several channels with one polyphase filter, whose position they
 * share. Setup settles rates and channels; Run then takes input block by block, and Flush yields
 * the outputs that still wait for later samples. Filtering works on floats, so integer samples are
 * widened into a channel's history and narrowed afterwards. Equal rates need no filter and are
 * copied.
 */
#include "platform/signal/channel_resampler.h"

#include <algorithm>
#include <type_traits>

namespace zd {
namespace {

constexpr size_t kHalfLength = PolyphaseFilter::kHalfLength;

// The first position in a history whose window reaches beyond that many new samples.
constexpr uint64_t EndOfOutput(size_t inputCount) { return kFilterTaps + inputCount - kHalfLength; }

}  // namespace

template <class Sample>
bool ChannelResampler<Sample>::Setup(RatePair rates, size_t channels) {
  if (rates == rates_ && channels == histories_.size()) return false;

  // Built before any member changes, so a constructor that throws leaves the old setup intact.
  std::optional<PolyphaseFilter> filter;
  if (rates != rates_ && rates.input != rates.output) filter.emplace(rates);
  // With unchanged rates, the remaining channels keep their history and position, and added ones
  // start silent.
  histories_.resize(channels);
  if (rates != rates_) {
    rates_ = rates;
    filter_ = std::move(filter);
    Reset();
  }
  return true;
}

template <class Sample>
void ChannelResampler<Sample>::Reset() {
  std::ranges::fill(histories_, History{});
  position_ = {.sample = kFilterTaps};
}

template <class Sample>
size_t ChannelResampler<Sample>::OutputCount(size_t inputCount) const {
  return filter_ ? filter_->CountBefore(position_, EndOfOutput(inputCount)) : inputCount;
}

template <class Sample>
size_t ChannelResampler<Sample>::Run(Inputs inputs, size_t inputCount, Outputs outputs) {
  if (!filter_) {
    for (size_t i = 0; i < histories_.size(); ++i) std::copy_n(inputs[i], inputCount, outputs[i]);
    return inputCount;
  }

  size_t written = 0;
  for (size_t taken = 0; taken < inputCount; taken += kChunk) {
    const size_t chunk = std::min(kChunk, inputCount - taken);
    for (size_t i = 0; i < histories_.size(); ++i) Load({inputs[i] + taken, chunk}, histories_[i]);
    written += FilterChunk(position_, chunk, outputs, written);

    // Keeps the newest kFilterTaps samples in front of the next chunk. The position moves back
    // equally: after a chunk of 100, kFilterTaps + 99 becomes kFilterTaps - 1.
    for (History& history : histories_) {
      std::shift_left(history.begin(), history.begin() + chunk + kFilterTaps, chunk);
    }
    position_.sample -= chunk;
  }
  return written;
}

template <class Sample>
size_t ChannelResampler<Sample>::Flush(Outputs outputs) {
  if (!filter_) return 0;
  // Zeros stand in for later input. With kHalfLength of them EndOfOutput is kFilterTaps, where the
  // real input ended.
  for (History& history : histories_) std::fill_n(&history[kFilterTaps], kHalfLength, 0.0f);
  // Advancing only a copy lets a later Run continue as if nothing had been flushed.
  FilterPosition position = position_;
  return FilterChunk(position, kHalfLength, outputs, 0);
}

template <class Sample>
void ChannelResampler<Sample>::Load(std::span<const Sample> input, History& history) const {
  if constexpr (std::is_same_v<Sample, float>) {
    std::ranges::copy(input, &history[kFilterTaps]);
  } else {
    kernels_->widen(input, &history[kFilterTaps]);
  }
}

template <class Sample>
void ChannelResampler<Sample>::Store(const History& history, std::span<const FilterWindow> windows,
                                     Sample* output) const {
  if constexpr (std::is_same_v<Sample, float>) {
    kernels_->filter(history.data(), windows, output);
  } else {
    // Large enough because FilterChunk passes at most kBatch windows.
    float wide[kBatch];
    kernels_->filter(history.data(), windows, wide);
    kernels_->narrow({wide, windows.size()}, output);
  }
}

template <class Sample>
size_t ChannelResampler<Sample>::FilterChunk(FilterPosition& position, size_t chunk,
                                             Outputs outputs, size_t offset) const {
  const size_t count = filter_->CountBefore(position, EndOfOutput(chunk));
  FilterWindow windows[kBatch];
  FilterTaps spares[kBatch];
  for (size_t done = 0; done < count; done += kBatch) {
    const size_t batch = std::min(kBatch, count - done);
    // Windows depend on the position alone, so one batch serves all channels.
    for (size_t i = 0; i < batch; ++i) windows[i] = filter_->Next(position, spares[i]);
    for (size_t i = 0; i < histories_.size(); ++i) {
      Store(histories_[i], {windows, batch}, outputs[i] + offset + done);
    }
  }
  return count;
}

template class ChannelResampler<int16_t>;
template class ChannelResampler<float>;

}  // namespace zd
