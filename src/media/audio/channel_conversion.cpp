/*
 * Carries audio from one channel buffer into another, changing either the sample type or the rate.
 * ConvertChannels replaces its target, while resampling appends to it. Both reserve room first and
 * only then fetch the target's addresses, which reserving can change. Source and target must be
 * different buffers.
 */
#include "media/audio/channel_conversion.h"

namespace zd {
namespace {

using Fill = MChannelsBuffer::Fill;

// Turns exceptions into a result code, since the callers report failure by HRESULT.
template <class Sample>
HRESULT Setup(ChannelResampler<Sample>& resampler, RatePair rates, size_t channels) try {
  resampler.Setup(rates, channels);
  return S_OK;
} catch (const std::exception&) {
  return E_FAIL;
}

template <class Sample>
HRESULT Resample(ChannelResampler<Sample>& resampler, const MChannelsBuffer& source, RatePair rates,
                 MChannelsBuffer& target) {
  if (target.GetChannelCount() == 0) {
    RETURN_IF_FAILED(target.SetChannelCount(source.GetChannelCount()));
  }
  const size_t channels = std::min(source.GetChannelCount(), target.GetChannelCount());
  if (channels == 0) return S_OK;
  // Runs before the target is reserved: OutputCount needs the rates, and a failure here leaves the
  // target's level as it was.
  RETURN_IF_FAILED(Setup(resampler, rates, channels));

  const size_t samples = source.GetLevel() / sizeof(Sample);
  const size_t offset = target.GetLevel();
  // With 2 source and 6 target channels, only the first two get resampled audio, so the other four
  // need silence.
  const bool fillsAll = target.GetChannelCount() <= source.GetChannelCount();
  RETURN_IF_FAILED(target.Reserve(offset + resampler.OutputCount(samples) * sizeof(Sample),
                                  MChannelsBuffer::kSameChannels,
                                  fillsAll ? Fill::Undefined : Fill::Silence));

  const Sample* inputs[MChannelsBuffer::kMaxChannels];
  Sample* outputs[MChannelsBuffer::kMaxChannels];
  for (size_t i = 0; i < channels; ++i) {
    inputs[i] = reinterpret_cast<const Sample*>(source.GetChannelData(i));
    outputs[i] = reinterpret_cast<Sample*>(target.GetChannelData(i, offset));
  }
  resampler.Run({inputs, channels}, samples, {outputs, channels});
  return S_OK;
}

}  // namespace

HRESULT ConvertChannels(const MChannelsBuffer& source, SampleType from, MChannelsBuffer& target,
                        SampleType to, ChannelSelection selection) {
  const int count = selection.count > 0 ? selection.count : source.GetChannelCount();
  const size_t samples = source.GetLevel() / SampleBytes(from);
  RETURN_IF_FAILED(target.Allocate(samples * SampleBytes(to), selection.firstTarget + count,
                                   selection.firstTarget > 0 ? Fill::Silence : Fill::Undefined));

  // The target's own count ends the loop, because SetChannelCount clamps it to kMaxChannels. With
  // firstTarget 2 and a count of 2, the source channels land in 2 and 3, while 0 and 1 stay
  // silent.
  for (int i = 0; selection.firstTarget + i < target.GetChannelCount(); ++i) {
    ConvertSamples({from, source.GetChannelData(selection.firstSource + i)},
                   {to, target.GetChannelData(selection.firstTarget + i)}, samples);
  }
  return S_OK;
}

HRESULT ChannelResamplers::ResampleChannels(const MChannelsBuffer& source, SampleType storage,
                                            RatePair rates, MChannelsBuffer& target) {
  return storage == SampleType::Float ? Resample(floats_, source, rates, target)
                                      : Resample(integers_, source, rates, target);
}

}  // namespace zd
