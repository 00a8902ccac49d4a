// The hardware clock of a simulated output, which counts the slots since it was enabled.
#pragma once

#include "foundation/clock.h"
#include "simulators/decklink/control/control.h"

#include <cstdlib>

namespace zd::sim {

class SlotClock {
 public:
  SlotClock(int64_t slotDuration, bool running) : duration_(slotDuration), running_(running) {}

  int64_t Slot() const { return Now() / duration_; }
  // The slot, and the time within it.
  std::lldiv_t Position() const { return std::lldiv(Now(), duration_); }

  ClockReading Read() const {
    const int64_t now = Now();
    return {kFirstSlot * duration_ + now, now % duration_, duration_};
  }

  // Never backwards.
  void AdvanceTo(int64_t slot) {
    if (Slot() < slot) base_ += slot * duration_ + kRestingPhase - Now();
  }

  void SetRunning(bool running) {
    base_ = Slot() * duration_ + kRestingPhase;
    ClockReset(elapsed_);
    running_ = running;
  }

 private:
  // A card has been up for a while when a client first sees it.
  static constexpr int64_t kFirstSlot = 123'456;
  static constexpr int64_t kRestingPhase = 3 * kTicksPerMillisecond;

  int64_t Now() const { return base_ + (running_ ? ClockNow(elapsed_) : 0); }

  const int64_t duration_;
  bool running_;
  int64_t base_ = kRestingPhase;
  PreciseClock elapsed_;
};

}  // namespace zd::sim
