// A performance-counter clock in 100-ns units, with precise sleeps and waits.
#pragma once

#include "platform/com/handle.h"

#include <cstdint>
#include <span>

namespace zd {

// Reads 0 when constructed. Not locked: a clock belongs to one thread or is guarded by its owner.
struct PreciseClock {
  PreciseClock();

  int64_t frequency = 0;
  int64_t origin = 0;  // The counter value that stands for time 0.
  UniqueHandle timer;  // Created by the first sleep or wait.
};

// The clock reads `time` from now on.
void ClockReset(PreciseClock& clock, int64_t time = 0);
int64_t ClockNow(const PreciseClock& clock);

// Sleeps and waits reset the clock to 0, so that it then reads the time they took.

enum class TimerResolution { Normal, High };

// S_FALSE at once, with -1 elapsed, when the duration is not positive.
HRESULT ClockSleep(PreciseClock& clock, int64_t duration, int64_t* elapsed = nullptr,
                   TimerResolution resolution = TimerResolution::Normal);

// Waits for any of the handles and answers as WaitForMultipleObjects does. A duration of 0 only
// polls; a negative one waits for `millisecondsIfNegative`.
DWORD ClockWaitMultiple(PreciseClock& clock, std::span<const HANDLE> handles, int64_t duration,
                        int64_t* elapsed = nullptr, DWORD millisecondsIfNegative = INFINITE);

// Raises the system timer resolution to 1 ms while it lives.
class HighTimerResolution {
 public:
  HighTimerResolution();
  HighTimerResolution(const HighTimerResolution&) = delete;
  HighTimerResolution& operator=(const HighTimerResolution&) = delete;
  ~HighTimerResolution();
};

}  // namespace zd
