/*
 * Turns frame times into audio durations, and durations into whole sample counts. Both keep state
 * between calls, so one object serves one stream, with its frames in order.
 */
#include "media/audio/audio_calc.h"

#include <algorithm>

namespace zd {
namespace {

constexpr int64_t kWidestBridgedGap = 10 * kTicksPerMillisecond;
// A frame no longer than this has no usable stop time, and is taken to last 1/29.97 s.
constexpr int64_t kLongestUnknownDuration = 5 * kTicksPerMillisecond;
constexpr int64_t kAssumedDuration = 333'667;

}  // namespace

int32_t MAudioCalc::SamplesPerFrame(const AudioProps& props, double duration) {
  if (props.rate <= 0) return 0;
  const double time = duration + carry_;
  const int64_t samples = TimeToAudioSamples(static_cast<int64_t>(time), props);
  // At 48 kHz a frame of 333667 ticks gives 1601 samples and leaves about 125 ticks, which lift
  // the next frame to 1602.
  carry_ = time - static_cast<double>(samples) * kTicksPerSecond / props.rate;
  return static_cast<int32_t>(std::min<int64_t>(samples, INT32_MAX));
}

int64_t MAudioCalc::NextFrameSpan(const FrameTimes& times) {
  // A short gap is bridged by starting at the previous end; an overlap, a longer gap or a stream
  // break starts afresh.
  const bool followsOn = !(times.flags & kStreamBreak) && lastEnd_ != kNoTime &&
                         times.start >= lastEnd_ && times.start - lastEnd_ <= kWidestBridgedGap;
  const int64_t begin = followsOn ? lastEnd_ : times.start;
  const bool hasStop = times.stop - times.start > kLongestUnknownDuration;
  lastEnd_ = hasStop ? times.stop : times.start + kAssumedDuration;
  return lastEnd_ - begin;
}

}  // namespace zd
