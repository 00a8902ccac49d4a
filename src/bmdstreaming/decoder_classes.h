// The system's decoder transforms.
#pragma once

#include "interfaces/declare.h"

namespace zd::streaming {

inline constexpr CLSID kH264DecoderClass = MakeGuid("62CE7E72-4C71-4D20-B15D-452831A87D9D");
inline constexpr CLSID kAacDecoderClass = MakeGuid("32D186A7-218F-4C75-8876-DD77273A8999");

}  // namespace zd::streaming
