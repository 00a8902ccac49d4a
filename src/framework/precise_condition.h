// A condition variable whose time-outs are in 100-ns units and kept by a waitable timer. Notifying
// costs nothing while nobody waits.
#pragma once

#include "foundation/clock.h"
#include "foundation/event.h"
#include "foundation/locks.h"

#include <list>

namespace zd {

// Every call is made under the one lock that guards the awaited state.
class PreciseCondition {
 public:
  void NotifyAll() const;

  // Whether the condition came to hold within the time. A negative time-out has no limit.
  template <class Condition>
  bool Wait(std::unique_lock<SlimLock>& lock, Condition condition, int64_t timeout) {
    if (condition()) return true;
    const PreciseClock clock;
    for (int64_t left = timeout; left != 0; left = TimeLeft(clock, timeout)) {
      const bool notified = Sleep(lock, left);
      if (condition()) return true;
      if (!notified) break;
    }
    return false;
  }

 private:
  struct Sleeper {
    Event wake{Event::Kind::AutoReset};
    PreciseClock clock;
  };

  static int64_t TimeLeft(const PreciseClock& clock, int64_t timeout);
  bool Sleep(std::unique_lock<SlimLock>& lock, int64_t timeout);

  std::list<Sleeper> asleep_;
  std::list<Sleeper> spare_;  // Kept, so that a wait creates no handles.
};

}  // namespace zd
