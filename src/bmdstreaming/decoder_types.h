// The media types that the decoders are given, and what the ones they offer describe.
#pragma once

#include "interfaces/media_types.h"
#include "platform/com/com_ptr.h"

#include <mfobjects.h>

namespace zd::streaming {

HRESULT CreateH264Type(ComPtr<IMFMediaType>& type);
// AAC LC at 48 kHz, in ADTS frames.
HRESULT CreateAacType(uint32_t channels, ComPtr<IMFMediaType>& type);

// A decoder may offer six channels without their layout, and then refuse that type.
HRESULT CompleteSpeakerLayout(IMFMediaType& type);

// All zero for a type that is neither video nor audio.
AVProps PropsFromMediaType(IMFMediaType& type);

}  // namespace zd::streaming
