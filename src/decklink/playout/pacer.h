// Every wait of the output step, so that whoever closes the output can end them all.
#pragma once

#include "foundation/clock.h"
#include "foundation/event.h"
#include "foundation/locks.h"
#include "interfaces/media_types.h"
#include "platform/com/scope_exit.h"

namespace zd::decklink::playout {

// For so long the card may keep the output step waiting without any sign of life.
inline constexpr int64_t kLongestStall = kTicksPerSecond;

class Pacer {
 public:
  // For the thread in the output step, in 100-ns units. False when the wait was interrupted.
  bool Wait(int64_t duration, int64_t* elapsed = nullptr) {
    const HANDLE interrupted[] = {interrupted_.Get()};
    return ClockWaitMultiple(clock_, interrupted, std::max<int64_t>(duration, 0), elapsed) !=
           WAIT_OBJECT_0;
  }

  // For any thread: no wait lasts while the answer lives.
  [[nodiscard]] auto Interrupt() {
    CountInterruptions(+1);
    return OnScopeExit([this] { CountInterruptions(-1); });
  }

 private:
  void CountInterruptions(int change) {
    std::scoped_lock lock(lock_);
    interruptions_ += change;
    interruptions_ > 0 ? interrupted_.Set() : interrupted_.Reset();
  }

  PreciseClock clock_;
  SlimLock lock_;
  int interruptions_ = 0;
  Event interrupted_{Event::Kind::ManualReset};
};

}  // namespace zd::decklink::playout
