// The encoder's properties: their defaults, their descriptions, and the encoding mode they ask for.
#pragma once

#include "platform/decklink/streaming.h"
#include "proptree/node.h"

namespace zd::streaming {

void PresetEncoderSettings(XMLNodeImpl& settings);

// The descriptions carry the device's identifiers, so only what is described can be applied.
void DescribeEncoderSettings(XMLNodeImpl& settings);

// Whether a change of the property changes the encoding mode.
bool IsAppliedToEncoder(std::wstring_view name);

// The chosen preset for that input, or else the device's current mode, with the other settings
// applied to it. Empty when the device gives no mode to start from.
ComPtr<IBMDStreamingVideoEncodingMode> BuildEncodingMode(const XMLNodeImpl& settings,
                                                         IBMDStreamingDeviceInput& device,
                                                         DisplayMode input);

}  // namespace zd::streaming
