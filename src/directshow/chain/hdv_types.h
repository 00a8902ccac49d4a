// The streams that an HDV tape deck's transport stream carries, as the demultiplexer hands them
// out.
#pragma once

#include "directshow/media_types/media_type.h"

namespace zd {

// The stream identifiers of the pictures and the sound.
inline constexpr ULONG kHdvVideoStream = 0x810;
inline constexpr ULONG kHdvAudioStream = 0x814;

// MPEG-2 video, 1440 x 1080 at 25 frames a second, 16:9.
MediaType BuildHdvVideoType();
// MPEG-1 layer 2 stereo at 48 kHz.
MediaType BuildHdvAudioType();

}  // namespace zd
