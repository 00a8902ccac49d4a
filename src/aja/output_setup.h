// Programs an output channel for a video format, as the renderer's properties say.
#pragma once

#include "aja/channel.h"
#include "proptree/node.h"

namespace zd::aja {

// Whatever it is given, an output plays from this.
inline constexpr ntv2::BufferFormat kOutputBufferFormat = ntv2::BufferFormat::Uyvy;

// What the card expects of each transfer.
struct OutputFormat {
  ntv2::VideoFormat video = ntv2::VideoFormat::Unknown;
  uint32_t rasterBytes = 0;  // With the VANC rows, which lie above the picture.
  AudioProps audio;          // No channels on a card without audio.
  ntv2::FrameRate cadence = ntv2::FrameRate::Unknown;
};

// Locks the format on the claimed channel and leaves its ring running, and empty.
HRESULT ConfigureOutput(AJAChannel& channel, ntv2::VideoFormat video, const XMLNodeImpl& settings,
                        OutputFormat& format);

}  // namespace zd::aja
