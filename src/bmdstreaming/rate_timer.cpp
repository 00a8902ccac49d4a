#include "bmdstreaming/rate_timer.h"

#include "foundation/sdk_frame.h"

#include <algorithm>

namespace zd::streaming {
namespace {

// A gap of more than this between two frames is closed up.
constexpr int64_t kLongestKeptGap = 10 * kTicksPerMillisecond;
// When a frame is further than this from the clock, the clock follows the frame...
constexpr int64_t kLongestWait = kTicksPerSecond;
// ...and stays this far behind, which is the reserve that evens out the bursts.
constexpr int64_t kReserve = 200 * kTicksPerMillisecond;
// So far from the timeline's start that the first frame sets the clock.
constexpr int64_t kUnsetClock = 0x80000000;

}  // namespace

bool MRateTimer::Wait(IMFrame_I& frame) {
  const FrameTimes times = timeline_.CorrectFrameTime(FrameGetAVProps(&frame).video,
                                                      FrameGetTimes(&frame), kLongestKeptGap);
  int64_t wait = times.start - ClockNow(clock_);
  if (std::abs(wait) > kLongestWait) {
    ClockReset(clock_, times.start - kReserve);
    wait = times.stop - times.start;
  }
  const HANDLE interrupted = interrupted_.Get();
  return ClockWaitMultiple(sleeper_, {&interrupted, 1}, std::max<int64_t>(wait, 0)) !=
         WAIT_OBJECT_0;
}

void MRateTimer::Reset() {
  timeline_ = MTimeCorrector();
  ClockReset(clock_, kUnsetClock);
  interrupted_.Reset();
}

}  // namespace zd::streaming
