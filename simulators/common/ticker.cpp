/*
 * Runs a callback on a thread of its own, when the clock says it is due or as often as Step asks.
 * The state sits in a Schedule under one lock: callers change it and signal changed_, while the
 * thread counts ticks and signals ticked_. The thread shares ownership of the Schedule, so its
 * loop can still finish after a tick has destroyed the Ticker.
 */
#include "simulators/common/ticker.h"

#include "foundation/clock.h"
#include "interfaces/media_types.h"

#include <algorithm>
#include <cmath>

namespace zd::sim {

class Ticker::Schedule {
 public:
  Schedule(std::function<void()> tick, Pace pace) : tick_(std::move(tick)), pace_(pace) {}

  void Run() {
    const HighTimerResolution resolution;
    std::unique_lock lock(lock_);
    while (WaitUntilDue(lock)) {
      ticking_ = true;
      // Unlocked, so that the tick itself may call Start, Stop or SetPace, which take this lock.
      lock.unlock();
      tick_();
      lock.lock();
      ticking_ = false;
      ++ticks_;
      if (!running_) lastStep_ = ticks_;
      if (stoppers_ > 0 || ticks_ >= lastStep_) ticked_.NotifyAll();
    }
  }

  void SetPace(Pace pace) {
    Change([&] { pace_ = pace; });
  }
  void Start(double period) {
    Change([&] {
      running_ = true;
      period_ = period;
    });
  }
  void Quit() {
    Change([&] { quit_ = true; });
  }

  void Stop(bool withinTick) {
    Change([&] { running_ = false; });
    if (withinTick) return;

    std::unique_lock lock(lock_);
    ++stoppers_;
    // A changed count means that the tick under way has ended, even if another has begun since.
    ticked_.Wait(lock, [&, seen = ticks_] { return !ticking_ || ticks_ != seen; });
    --stoppers_;
    if (!running_) lastStep_ = ticks_;
    ticked_.NotifyAll();
  }

  bool IsRunning() {
    std::scoped_lock lock(lock_);
    return running_;
  }

  int Step(int count) {
    std::unique_lock lock(lock_);
    if (!running_) return 0;
    // Neither a tick under way nor steps already asked for count. With 5 ticks done, a sixth
    // running and a count of 3, first is 6 and the wait is for 9; a stop at 7 answers 1.
    const int64_t first = std::max(ticks_ + (ticking_ ? 1 : 0), lastStep_);
    const int64_t last = lastStep_ = first + count;
    changed_.NotifyAll();
    ticked_.Wait(lock, [&] { return ticks_ >= std::min(last, lastStep_); });
    return static_cast<int>(std::clamp<int64_t>(ticks_ - first, 0, count));
  }

 private:
  template <class Action>
  void Change(Action action) {
    std::scoped_lock lock(lock_);
    action();
    due_ = static_cast<double>(ClockNow(clock_)) + period_;
    ++changes_;
    changed_.NotifyAll();
  }

  // False when the thread is to end.
  bool WaitUntilDue(std::unique_lock<SlimLock>& lock) {
    while (!quit_) {
      if (running_ && ticks_ < lastStep_) return true;
      DWORD wait = INFINITE;
      if (running_ && pace_ == Pace::RealTime) {
        const double left = due_ - static_cast<double>(ClockNow(clock_));
        if (left <= 0) {
          // Counted from the time due and not from now, so that lateness does not add up.
          due_ += period_;
          return true;
        }
        // Rounded up, since a wait of 0 would have the thread spin through the last part of a
        // millisecond.
        wait = static_cast<DWORD>(std::ceil(left / kTicksPerMillisecond));
      }
      changed_.Wait(
          lock,
          [&, seen = changes_] { return changes_ != seen || (running_ && ticks_ < lastStep_); },
          wait);
    }
    return false;
  }

  const std::function<void()> tick_;
  SlimLock lock_;
  ConditionVariable changed_;
  ConditionVariable ticked_;
  PreciseClock clock_;
  Pace pace_;
  double period_ = 0;
  double due_ = 0;
  int64_t changes_ = 0;
  int64_t ticks_ = 0;
  int64_t lastStep_ = 0;  // The thread ticks without waiting until it has ticked this often.
  int stoppers_ = 0;
  bool running_ = false;
  bool ticking_ = false;
  bool quit_ = false;
};

Ticker::Ticker(std::function<void()> tick, Pace pace)
    : schedule_(std::make_shared<Schedule>(std::move(tick), pace)) {}

Ticker::~Ticker() {
  Stop();
  schedule_->Quit();
  // A thread cannot wait for itself. Within a tick, Run ends on its own when the tick has returned
  // and quit_ is seen.
  if (!IsTickerThread()) thread_.Stop();
}

void Ticker::SetPace(Pace pace) { schedule_->SetPace(pace); }

void Ticker::Start(double period) {
  if (!IsTickerThread()) {
    ThrowIfFailed(thread_.StartIfNotRunning([schedule = schedule_] { schedule->Run(); }));
  }
  schedule_->Start(period);
}

void Ticker::Stop() { schedule_->Stop(IsTickerThread()); }
bool Ticker::IsRunning() const { return schedule_->IsRunning(); }
int Ticker::Step(int count) { return schedule_->Step(count); }

}  // namespace zd::sim
