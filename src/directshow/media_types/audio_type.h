// Validating and building the media types of PCM audio.
#pragma once

#include "directshow/media_types/media_type.h"

#include <mmreg.h>

namespace zd {

inline constexpr uint32_t kAnyWaveTag = 0xFFFF;
// Stands for the lowest speaker positions, one for each channel.
inline constexpr uint32_t kDefaultChannelMask = 0xFFFFFFFF;

// Nothing unless the type has a wave format. The old form without an extra size counts.
std::optional<WAVEFORMATEX> GetWaveFormat(const AM_MEDIA_TYPE& type);

// Integer or extensible PCM whose sizes are not 0 and agree with each other.
HRESULT ValidateWaveFormat(const WAVEFORMATEX& wave);

// A type that passes has a wave format that passes too.
HRESULT ValidateAudioMediaType(const AM_MEDIA_TYPE& type, uint32_t tag);

// Negative bits are floating-point samples.
HRESULT BuildAudioMediaType(MediaType& type, int32_t rate, int32_t channels, int32_t bits,
                            uint32_t channelMask = kDefaultChannelMask);

}  // namespace zd
