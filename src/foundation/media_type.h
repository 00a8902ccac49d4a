// Between our descriptions and those of Windows: wave formats and media subtypes.
#pragma once

#include "interfaces/media_types.h"
#include "platform/com/result.h"

#include <dshow.h>

namespace zd {

GUID SubtypeFromFourCC(FourCC code);

// Always tagged as PCM, also for float samples. All zero for props that are not valid.
WAVEFORMATEX AudioPropsToWaveFormat(const AudioProps& props);

// Leaves the channel mask as it is.
HRESULT MediaTypeToWaveFormat(const AM_MEDIA_TYPE& type, AudioProps& props);

}  // namespace zd
