/*
 * Adds an offset to a source's times so that its frames continue where the last one stopped.
 * CorrectTime asks ReasonToRestart whether the offset still holds; if not, it derives a new one
 * from the expected time, then moves that expectation to the frame's stop. CorrectFrameTime wraps
 * this and translates the outcome into flags.
 */
#include "media/timing/time_corrector.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"

namespace zd {
namespace {

constexpr double kDefaultDuration = 400'000;
constexpr int64_t kLongestNoDuration = 1000;
constexpr uint64_t kPause = kStreamBreak | kStreamPaused;

// Clients may stamp their frames with any times, so sums wrap instead of overflowing.
int64_t Add(uint64_t a, uint64_t b) { return static_cast<int64_t>(a + b); }
int64_t Subtract(uint64_t a, uint64_t b) { return static_cast<int64_t>(a - b); }

}  // namespace

MTimeCorrector::Reason MTimeCorrector::ReasonToRestart(const FrameTimes& times,
                                                       int64_t threshold) const {
  // Comes first, since the drift test below reads the offset.
  if (!offset_) return Reason::Start;
  if (times.flags & kStreamBreak) return Reason::Break;
  if (times.flags & kDiscontinuity) return Reason::Discontinuity;
  const bool drifted = threshold > 0 && std::abs(Add(times.start, *offset_) - next_) > threshold;
  return drifted ? Reason::Drift : Reason::None;
}

MTimeCorrector::Correction MTimeCorrector::CorrectTime(const VideoProps& props,
                                                       const FrameTimes& times, int64_t threshold) {
  const double duration = PropsFrameDuration(props, DurationOf::Frame, kDefaultDuration);
  if (times.start == 0 && times.stop == 0 && times.flags == 0) {
    const int64_t start = RoundToInt64(next_);
    // Any fraction stays in next_, so rounding errors do not pile up over untimed frames.
    next_ += duration;
    return {start, RoundToInt64(next_)};
  }

  const Reason reason = ReasonToRestart(times, threshold);
  // With 10'000 expected and a source time of 90'000 the offset becomes -80'000.
  if (reason != Reason::None) offset_ = Subtract(RoundToInt64(std::trunc(next_)), times.start);

  const int64_t start = Add(times.start, *offset_);
  const int64_t stated = Subtract(times.stop, times.start);
  // A stated duration of 1000 ticks or less, even a negative one, gives way to the props'
  // duration.
  const int64_t stop = Add(start, stated > kLongestNoDuration ? stated : RoundToInt64(duration));
  next_ = static_cast<double>(stop);
  return {start, stop, reason};
}

FrameTimes MTimeCorrector::CorrectFrameTime(const VideoProps& props, const FrameTimes& times,
                                            int64_t threshold, Reason* reason) {
  // Must precede CorrectTime, which sets the offset whose absence marks the start of the timeline.
  uint64_t flags = offset_ ? times.flags & ~kStreamBreak : times.flags & ~kStreamStateMask;
  if (!offset_) flags |= kStreamBreak;

  const Correction correction = CorrectTime(props, times, threshold);
  if (correction.reason != Reason::Start && (times.flags & kPause) == kPause) flags |= kPause;
  const bool jumped = correction.reason == Reason::Break || correction.reason == Reason::Drift;
  if (jumped && !(times.flags & kDuplicateFrame)) flags |= kSlotsSkipped;

  if (reason) *reason = correction.reason;
  return {correction.start, correction.stop, times.timecode, flags};
}

}  // namespace zd
