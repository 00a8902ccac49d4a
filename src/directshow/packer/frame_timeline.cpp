/*
 * Moves each frame's start to where the previous one stopped, unless FollowOn lets it keep its
 * own. Place then settles the stop, from the amount of sound or, for a picture with hardly any
 * span, from the frame rate. lastStop_ and offset_ carry over, so frames must come in order.
 */
#include "directshow/packer/frame_timeline.h"

#include "foundation/media_time.h"

#include <algorithm>
#include <cstdlib>

namespace zd {
namespace {

constexpr int64_t kLongestBridgedJump = 2 * kTicksPerSecond;
constexpr int64_t kShortestPicture = 2 * kTicksPerMillisecond;
constexpr int64_t kDefaultPictureDuration = 333'667;
constexpr int64_t kLongestSpan = 1500 * kTicksPerMillisecond;

int64_t AudioDuration(const ReceivedFrame& frame) {
  const int64_t bytesPerSecond =
      int64_t{AudioBlockBytes(frame.props.audio)} * frame.props.audio.rate;
  return bytesPerSecond > 0 ? std::ssize(frame.audio) * kTicksPerSecond / bytesPerSecond : 0;
}

}  // namespace

FrameTimes FrameTimeline::Place(const ReceivedFrame& frame, int64_t maxNetworkGap) {
  FrameTimes times = FollowOn(frame.times, maxNetworkGap);
  if (frame.video.empty()) {
    times.stop = times.start + AudioDuration(frame);
  } else if (times.stop - times.start < kShortestPicture) {
    times.stop = times.start + RateToDuration(frame.props.video.rate, kDefaultPictureDuration);
  }
  lastStop_ = times.stop;
  times.start = std::max(times.start, times.stop - kLongestSpan);
  return times;
}

FrameTimes FrameTimeline::FollowOn(FrameTimes times, int64_t maxNetworkGap) {
  if (StartsStream(times) || (times.flags & kLiveFrame)) {
    offset_ = 0;
    return times;
  }
  if (times.flags & kNetworkFrame) {
    if (std::abs(times.start - lastStop_) >= maxNetworkGap) return times;
  } else if (std::abs(times.start + offset_ - lastStop_) > kLongestBridgedJump) {
    // When a source starts again at 0 after a stop at 10 s, the offset becomes 10 s, and a stop of
    // 0.04 s becomes 10.04 s.
    offset_ = lastStop_ - times.start;
  }
  times.start = lastStop_;
  times.stop += offset_;
  return times;
}

}  // namespace zd
