// Lets frames that were decoded in bursts go at the rate of their times.
#pragma once

#include "foundation/clock.h"
#include "foundation/event.h"
#include "interfaces/frame.h"
#include "media/timing/time_corrector.h"

namespace zd::streaming {

// One thread waits. Any thread may interrupt; a reset is for when no thread waits.
class MRateTimer {
 public:
  MRateTimer() { Reset(); }

  // Sleeps until the frame is due. False when interrupted.
  bool Wait(IMFrame_I& frame);
  // Ends the wait, and all further ones until the next reset.
  void Interrupt() { interrupted_.Set(); }
  void Reset();

 private:
  MTimeCorrector timeline_;
  PreciseClock clock_;  // Runs on the timeline.
  PreciseClock sleeper_;
  Event interrupted_{Event::Kind::ManualReset};
};

}  // namespace zd::streaming
