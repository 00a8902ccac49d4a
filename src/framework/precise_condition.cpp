#include "framework/precise_condition.h"

#include <algorithm>

namespace zd {

void PreciseCondition::NotifyAll() const {
  for (const Sleeper& sleeper : asleep_) sleeper.wake.Set();
}

int64_t PreciseCondition::TimeLeft(const PreciseClock& clock, int64_t timeout) {
  return timeout < 0 ? timeout : std::max<int64_t>(timeout - ClockNow(clock), 0);
}

bool PreciseCondition::Sleep(std::unique_lock<SlimLock>& lock, int64_t timeout) {
  if (spare_.empty()) spare_.emplace_back();
  const auto sleeper = spare_.begin();
  asleep_.splice(asleep_.end(), spare_, sleeper);

  lock.unlock();
  const HANDLE wake = sleeper->wake.Get();
  const DWORD result = ClockWaitMultiple(sleeper->clock, {&wake, 1}, timeout);
  lock.lock();

  spare_.splice(spare_.end(), asleep_, sleeper);
  return result == WAIT_OBJECT_0;
}

}  // namespace zd
