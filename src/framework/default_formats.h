// The candidates of a format list, before a device has refused any.
#pragma once

#include "interfaces/media_types.h"

#include <vector>

namespace zd {

// Not specified, the standard formats, their stereo forms, and last the disabled format.
std::vector<VideoProps> DefaultVideoFormats();

// Not specified, the common PCM formats, and last no audio.
std::vector<AudioProps> DefaultAudioFormats();

}  // namespace zd
