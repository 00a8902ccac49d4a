// SDK frames made to order, and a copy of what a frame holds. The program names ZDCore in its
// SERVERS.
#pragma once

#include "foundation/sdk_frame.h"
#include "foundation/video_props.h"

#include <vector>

namespace zd::test {

struct FrameRecipe {
  VideoProps video = {.format = eMVF_PAL};  // Completed before use.
  std::span<const uint8_t> picture;         // What is not given is zero.
  AudioProps audio;                         // No audio unless valid.
  std::span<const uint8_t> sound;           // When empty, silence from start to stop.
  FrameTimes times;
};

// Throws ComError when the frame cannot be made.
ComPtr<IMFrame_I> MakeFrame(const FrameRecipe& recipe);

// The times of the frame with that number in a stream that starts at 0.
FrameTimes TimesOfFrame(int64_t number, double rate = 25, uint64_t flags = 0);

struct FrameSnapshot {
  AVProps props;
  FrameTimes times;
  std::vector<uint8_t> picture;
  std::vector<uint8_t> sound;
};

FrameSnapshot Snapshot(const ComPtr<IMFrame_I>& frame);

}  // namespace zd::test
