// The encoding modes of a simulated device: presets, and copies that can be changed.
#pragma once

#include "simulators/streaming/control.h"

namespace zd::sim {

// Both log the calls of all modes that come from them.
ComPtr<IBMDStreamingVideoEncodingMode> MakePreset(CallLog& log, uint32_t id);
ComPtr<IBMDStreamingVideoEncodingModePresetIterator> MakePresetIterator(CallLog& log,
                                                                        std::vector<uint32_t> ids);

}  // namespace zd::sim
