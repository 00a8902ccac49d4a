/*
 * Stamps captured frames from the card or from the clock, with one shared counter. Both paths
 * settle the rate with RateOf and end in Counted, so the counter runs on when the path changes.
 * The first call of FromClock turns the time of day into a base frame number; later calls ignore
 * `now` and add the frame's start to that base.
 */
#include "media/timecode/capture_timecode.h"

#include "foundation/media_time.h"
#include "foundation/rounding.h"

namespace zd {
namespace {

double RateOf(const FrameTimes& times, double nominalRate) {
  constexpr int64_t kLongestNoDuration = 10;
  if (nominalRate > 0) return nominalRate;
  const int64_t duration = times.stop - times.start;
  return duration > kLongestNoDuration ? static_cast<double>(kTicksPerSecond) / duration : 0;
}

int64_t FramesIn(int64_t time, double rate) { return RoundToInt64(time * rate / kTicksPerSecond); }

int64_t FrameNumberAt(const TimeOfDay& now, double rate, bool dropFrame) {
  const auto frames = static_cast<int32_t>(FramesIn(now.milliseconds * kTicksPerMillisecond, rate));
  // At 50 frames a second, 500 ms is 25 frames but number 12, as two frames share a number.
  return TimecodeToFrames(
      {now.hours, now.minutes, now.seconds, CountsFields(rate) ? frames / 2 : frames}, rate,
      dropFrame && IsDropFrameRate(rate) ? DropFrame::Yes : DropFrame::No);
}

}  // namespace

FrameTimecode CaptureTimecode::FromCard(const CardTimecode& card, const FrameTimes& times,
                                        double rate) {
  return Counted(TimecodeFromCard(card, RateOf(times, rate)));
}

FrameTimecode CaptureTimecode::FromClock(const TimeOfDay& now, const FrameTimes& times, double rate,
                                         bool dropFrame) {
  rate = RateOf(times, rate);
  if (!base_) base_ = FrameNumberAt(now, rate, dropFrame);
  return Counted(FramesToTimecode(*base_ + FramesIn(times.start, rate), rate, dropFrame));
}

FrameTimecode CaptureTimecode::Counted(FrameTimecode timecode) {
  timecode.counter = counter_++;
  return timecode;
}

}  // namespace zd
