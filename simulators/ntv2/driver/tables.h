// What the card interface leaves to each implementation: rasters, audio cadence, the router's
// registers and the layout of a timecode. All of it is the simulator's own.
#pragma once

#include "interfaces/media_types.h"
#include "platform/ntv2/card.h"

namespace zd::sim {

// With the VANC rows in its height. No size for formats that the simulator cannot hold.
VideoProps RasterOf(ntv2::VideoFormat format, ntv2::BufferFormat bufferFormat, ntv2::VancMode vanc);

// 0 for an unknown rate.
double FramesPerSecond(ntv2::FrameRate rate);
// The samples before the frame of that number, rounded to the nearest.
int64_t SamplesBefore(ntv2::FrameRate rate, uint32_t sampleRate, int64_t frame);

ntv2::RegisterField RouterFieldOf(ntv2::RouterInput input, ntv2::Channel channel);

ntv2::Rp188 PackTimecode(const ntv2::Timecode& timecode, ntv2::TimecodeFormat format);
ntv2::Timecode UnpackTimecode(const ntv2::Rp188& words);
ntv2::TimecodeFormat UnpackTimecodeFormat(const ntv2::Rp188& words);
// Of the frame with that number in a signal.
ntv2::Rp188 TimecodeOfFrame(ntv2::VideoFormat format, int64_t frame);

}  // namespace zd::sim
