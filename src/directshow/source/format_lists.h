// The formats that a DirectShow live source lists for its capture pins, and those it takes from a
// client.
#pragma once

#include "directshow/toolkit/pins.h"
#include "interfaces/format.h"

#include <vector>

namespace zd {

// The pin's capabilities in its own order, without the pixel formats that the sink cannot take.
std::vector<VideoProps> ListVideoFormats(IPin* pin);
// Integer PCM above 8 kHz with up to 32 channels.
std::vector<AudioProps> ListAudioFormats(IPin* pin);

// Whether a client may choose the format for the capture pin. Only the first list is a device's.
bool IsVideoFormatAccepted(FormatListType list, const VideoProps* props);
bool IsAudioFormatAccepted(FormatListType list, const AudioProps* props);

}  // namespace zd
