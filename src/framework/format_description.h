// The texts with which formats are shown to clients.
#pragma once

#include "interfaces/media_types.h"

#include <string>

namespace zd {

// The name of a format value's stereo packing; empty without one.
const wchar_t* FormatFlagName(uint32_t format);

// "HD1080-50i HDYC 1920x1080@25.00iT 16:9", in at most 127 characters.
std::wstring FormatVideoDescription(const VideoProps& props);

// "48000 Hz, 2 Ch, 16-bit"
std::wstring FormatAudioDescription(const AudioProps& props);

}  // namespace zd
