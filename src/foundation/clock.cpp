#include "foundation/clock.h"

#include "foundation/rounding.h"
#include "interfaces/media_types.h"
#include "interfaces/results.h"
#include "platform/com/out.h"

#include <mmsystem.h>

#include <algorithm>
#include <array>
#include <optional>

namespace zd {
namespace {

int64_t CounterNow() {
  LARGE_INTEGER counter;
  QueryPerformanceCounter(&counter);
  return counter.QuadPart;
}

// The timer ends a timed wait; the system time-out only guards against a timer that never fires.
DWORD GuardMilliseconds(int64_t duration) {
  return static_cast<DWORD>(
      std::min<int64_t>(2 * (duration / kTicksPerMillisecond) + 1000, INFINITE - 1));
}

bool ArmTimer(PreciseClock& clock, int64_t duration) {
  if (!clock.timer) clock.timer = UniqueHandle(CreateWaitableTimerW(nullptr, TRUE, nullptr));
  // A due time near the end of the range wraps into the past when the system adds its own time.
  const LARGE_INTEGER due{.QuadPart = -std::min(duration, INT64_MAX / 4)};
  return SetWaitableTimer(clock.timer.Get(), &due, 0, nullptr, nullptr, FALSE);
}

DWORD WaitWithTimer(PreciseClock& clock, std::span<const HANDLE> handles, int64_t duration) {
  std::array<HANDLE, MAXIMUM_WAIT_OBJECTS> all;
  if (handles.size() >= all.size() || !ArmTimer(clock, duration)) return WAIT_FAILED;
  *std::ranges::copy(handles, all.begin()).out = clock.timer.Get();
  return WaitForMultipleObjects(static_cast<DWORD>(handles.size() + 1), all.data(), FALSE,
                                GuardMilliseconds(duration));
}

}  // namespace

PreciseClock::PreciseClock() : origin(CounterNow()) {
  LARGE_INTEGER countsPerSecond;
  QueryPerformanceFrequency(&countsPerSecond);
  frequency = countsPerSecond.QuadPart;
}

void ClockReset(PreciseClock& clock, int64_t time) {
  clock.origin =
      CounterNow() - RoundToInt64(static_cast<double>(clock.frequency) * time / kTicksPerSecond);
}

int64_t ClockNow(const PreciseClock& clock) {
  return RoundToInt64(static_cast<double>(CounterNow() - clock.origin) * kTicksPerSecond /
                      clock.frequency);
}

HRESULT ClockSleep(PreciseClock& clock, int64_t duration, int64_t* elapsed,
                   TimerResolution resolution) {
  SetOptional(elapsed, -1);
  RETURN_HR_IF(S_FALSE, duration <= 0);

  ClockReset(clock);
  std::optional<HighTimerResolution> raised;
  if (resolution == TimerResolution::High) raised.emplace();
  const DWORD result = WaitWithTimer(clock, {}, duration);
  SetOptional(elapsed, ClockNow(clock));
  return result == WAIT_OBJECT_0 ? S_OK : kErrorTimeout;
}

DWORD ClockWaitMultiple(PreciseClock& clock, std::span<const HANDLE> handles, int64_t duration,
                        int64_t* elapsed, DWORD millisecondsIfNegative) {
  ClockReset(clock);
  const auto count = static_cast<DWORD>(handles.size());
  const DWORD result = duration > 0
                           ? WaitWithTimer(clock, handles, duration)
                           : WaitForMultipleObjects(count, handles.data(), FALSE,
                                                    duration < 0 ? millisecondsIfNegative : 0);
  SetOptional(elapsed, ClockNow(clock));
  return result == WAIT_OBJECT_0 + count ? WAIT_TIMEOUT : result;
}

HighTimerResolution::HighTimerResolution() { timeBeginPeriod(1); }

HighTimerResolution::~HighTimerResolution() { timeEndPeriod(1); }

}  // namespace zd
