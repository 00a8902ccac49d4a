// Changes of storage type and of sample rate, from one channel buffer into another.
#pragma once

#include "media/audio/channels_buffer.h"
#include "platform/signal/channel_resampler.h"

namespace zd {

struct ChannelSelection {
  int count = 0;  // 0 means as many as the source has.
  int64_t firstSource = 0;
  int firstTarget = 0;  // The target's channels before it are silent.
};

// Replaces the target with channels of the source, scaled by a power of two.
HRESULT ConvertChannels(const MChannelsBuffer& source, SampleType from, MChannelsBuffer& target,
                        SampleType to, ChannelSelection selection = {});

// The resamplers of one stream, for either storage type.
class ChannelResamplers {
 public:
  // Appends the source to the target. A target without channels gets as many as the source has;
  // its channels beyond the source's get silence. E_FAIL, with the target's level unchanged, when
  // the filter cannot be built.
  HRESULT ResampleChannels(const MChannelsBuffer& source, SampleType storage, RatePair rates,
                           MChannelsBuffer& target);

 private:
  ChannelResampler16 integers_;
  ChannelResamplerFloat floats_;
};

}  // namespace zd
