/*
 * Models a ring of frames as a queue that a ticker works on one side and the host on the other. On
 * an input each tick asks the feed and adds a frame for Pop to take; on an output Push adds frames
 * and each tick removes one. Init, Start and Stop must follow in that order, and one lock guards
 * the queue and the counters.
 */
#include "simulators/ntv2/driver/ring.h"

namespace zd::sim {
namespace {

using ntv2::CirculateState;

// A stepped host is held up by every interrupt that it misses, so it is not kept waiting long.
constexpr DWORD kSteppedWaitMilliseconds = 2;
constexpr DWORD kRealTimeWaitMilliseconds = 68;

}  // namespace

CirculateRing::CirculateRing(Pace pace, Feed feed)
    : feed_(std::move(feed)),
      waitMilliseconds_(pace == Pace::Stepped ? kSteppedWaitMilliseconds
                                              : kRealTimeWaitMilliseconds),
      ticker_([this] { Tick(); }, pace) {}

HRESULT CirculateRing::Init(const ntv2::CirculateSetup& setup, double framePeriod) {
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(E_UNEXPECTED, state_ != CirculateState::Disabled);
  setup_ = setup;
  framePeriod_ = framePeriod;
  state_ = CirculateState::Initialised;
  // The interrupt count is not reset: waiters look for a change in it, not for a value.
  ticks_ = 0;
  dropped_ = 0;
  timecode_ = {};
  return S_OK;
}

HRESULT CirculateRing::Start() {
  std::unique_lock lock(lock_);
  RETURN_HR_IF(E_UNEXPECTED, state_ != CirculateState::Initialised);
  const double period = framePeriod_;
  lock.unlock();

  // Whoever sees the ring running can step it.
  ticker_.Start(period);
  lock.lock();
  state_ = CirculateState::Running;
  return S_OK;
}

void CirculateRing::Stop() {
  // Stopped before the lock is taken, because a tick under way may need that lock to finish.
  ticker_.Stop();
  std::scoped_lock lock(lock_);
  state_ = CirculateState::Disabled;
  frames_.clear();
}

ntv2::CirculateStatus CirculateRing::Status() const {
  std::shared_lock lock(lock_);
  return {state_, setup_.startFrame, setup_.endFrame, Level()};
}

ntv2::AudioSystem CirculateRing::AudioSystem() const {
  std::shared_lock lock(lock_);
  return setup_.audioSystem;
}

HRESULT CirculateRing::WaitForVertical() {
  std::unique_lock lock(lock_);
  // Remembers the count on entry, so an interrupt that came before the call does not satisfy the
  // wait.
  const auto came = [this, seen = interrupts_] { return interrupts_ != seen; };
  return interrupted_.Wait(lock, came, waitMilliseconds_) ? S_OK : S_FALSE;
}

std::optional<CirculateRing::Arrival> CirculateRing::Pop() {
  std::scoped_lock lock(lock_);
  if (frames_.empty()) return std::nullopt;
  Arrival oldest = frames_.front();
  frames_.pop_front();
  oldest.levelAfter = Level();
  return oldest;
}

std::optional<int32_t> CirculateRing::Push() {
  std::scoped_lock lock(lock_);
  // Frames are taken as soon as the ring is initialised, so a host can fill an output before it
  // starts.
  if (state_ == CirculateState::Disabled || IsFull()) return std::nullopt;
  frames_.emplace_back();
  return Level();
}

void CirculateRing::Tick() {
  std::scoped_lock lock(lock_);
  const int64_t number = ticks_++;
  if (feed_) {
    const std::optional<ntv2::Rp188> timecode = feed_(number);
    // If frames 5 and 6 find the ring full, the next one to fit carries a drop count of 2.
    if (!timecode || IsFull()) ++dropped_;
    // Without a signal there is no interrupt either, so waiters time out. The frame number has
    // still moved on.
    if (!timecode) return;
    if (*timecode != ntv2::Rp188{}) timecode_ = *timecode;
    if (!IsFull()) frames_.push_back({number, timecode_, dropped_});
  } else if (!frames_.empty()) {
    // An output that has run empty skips this but still raises its interrupt.
    frames_.pop_front();
  }
  ++interrupts_;
  interrupted_.NotifyAll();
}

}  // namespace zd::sim
