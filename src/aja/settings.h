// The properties of the two AJA classes.
#pragma once

#include "proptree/setting.h"

#include <cstdint>

namespace zd::aja {

inline constexpr Setting<bool> kMultiformat{L"multiformat", true};

// The live source.
inline constexpr TextSetting kLineIn{L"line-in"};

// The renderer.
inline constexpr TextSetting kReference{L"ref-in"};
inline constexpr Setting<bool> kVancEnabled{L"vanc.enabled", false};
inline constexpr Setting<bool> kVancWide{L"vanc.wide", false};
inline constexpr Setting<bool> kHdmiOut{L"hdmi-out", true};
inline constexpr Setting<bool> kAnalogOut{L"analog-out", true};
inline constexpr Setting<int32_t> kDriverBuffers{L"driver.buffers", 3};
inline constexpr Setting<int32_t> kInputBuffers{L"input.buffers", 0};

}  // namespace zd::aja
