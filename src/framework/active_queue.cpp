/*
 * Puts hand items to a worker thread, started on demand, which passes them to the handler one by
 * one outside the lock. The queue's state is guarded by lock_; hasWork_ wakes the worker and
 * hasRoom_ the puts that wait. The worker sleeps until draining_ is set, which implies that an
 * item waits. The counters timesStopped_ and timesCleared_ let a waiting put, or the worker with
 * an item in hand, notice a stop or clear that came in between.
 */
#include "framework/active_queue.h"

#include "platform/com/scope_exit.h"

#include <vfwmsgs.h>

#include <algorithm>

namespace zd {
namespace {

constexpr std::wstring_view kBufferCurrent = L"buffer.current";
constexpr std::wstring_view kBufferOverflow = L"buffer.overflow";
constexpr std::wstring_view kBufferMin = L"buffer.min";
constexpr std::wstring_view kBufferMax = L"buffer.max";

constexpr int32_t kNothingPutYet = -1;

}  // namespace

void ActiveQueue::SetLimits(int32_t first, int32_t second, WhenFull whenFull) {
  std::scoped_lock lock(lock_);
  lowerBound_ = std::min(first, second);
  upperBound_ = std::max(first, second);
  whenFull_ = whenFull;
  // Waiting items may already meet a lowered pre-fill, and a raised limit may admit puts that
  // wait.
  WakeIfFilled();
  if (!IsFull()) hasRoom_.NotifyAll();

  if (!stats_) return;
  stats_->Set(kBufferMax, second);
  stats_->Set(kBufferMin, first);
  stats_->Set(kBufferCurrent, kNothingPutYet, IfPresent::Keep);
  stats_->Set(kBufferOverflow, 0, IfPresent::Keep);
}

int32_t ActiveQueue::LowerBound() {
  std::shared_lock lock(lock_);
  return lowerBound_;
}

void ActiveQueue::SetStatsNode(XMLNodePtr node) {
  std::scoped_lock lock(lock_);
  // The old node leaves with the parameter, after the lock is released.
  std::swap(stats_, node);
}

int32_t ActiveQueue::PutItem(Item item, int64_t timeout) {
  // Declared before the lock, so that the item's last release, which may run foreign code, happens
  // after unlocking.
  Item dropped;
  std::unique_lock lock(lock_);
  if (!running_ && !StartWorker()) return kQueueStopping;

  // A count and not running_, which a later put may have set again before this one wakes.
  const auto stopped = [this, before = timesStopped_] { return timesStopped_ != before; };
  hasRoom_.Wait(lock, [&] { return !IsFull() || stopped(); }, timeout);
  if (stopped()) return kQueueStopping;

  // Still full means that the time-out passed. The overflow is counted whether the new item is
  // refused or the oldest dropped.
  if (IsFull()) {
    if (stats_) stats_->AddIntByPath(kBufferOverflow);
    if (whenFull_ == WhenFull::Refuse) return kQueueFull;
    dropped = std::move(items_.front());
    items_.pop_front();
  }
  items_.push_back(std::move(item));
  WakeIfFilled();
  PublishCount();
  return Count();
}

bool ActiveQueue::Clear() {
  std::deque<Item> dropped;
  std::scoped_lock lock(lock_);
  dropped = TakeAll();
  return !dropped.empty();
}

bool ActiveQueue::Stop(DWORD milliseconds) {
  std::deque<Item> dropped;
  std::unique_lock lock(lock_);
  dropped = TakeAll();
  running_ = false;
  ++timesStopped_;
  ++stopsUnderWay_;
  hasWork_.NotifyAll();

  // The worker needs the lock to leave, so waiting with it held would block both. Meanwhile
  // stopsUnderWay_ keeps puts from starting another worker.
  lock.unlock();
  worker_.Stop({.milliseconds = milliseconds});
  lock.lock();

  --stopsUnderWay_;
  return !dropped.empty();
}

bool ActiveQueue::StartWorker() {
  // A worker that outlived its stop is still recorded, and Start would wait for it while this
  // thread holds the lock it needs to end.
  if (stopsUnderWay_ > 0 || worker_.GetState() != WorkerThread::State::Idle) return false;
  running_ = SUCCEEDED(worker_.Start([this] { ThreadProc(); }));
  return running_;
}

std::deque<ActiveQueue::Item> ActiveQueue::TakeAll() {
  std::deque<Item> all = std::exchange(items_, {});
  draining_ = false;
  ++timesCleared_;
  hasRoom_.NotifyAll();
  PublishCount();
  return all;
}

void ActiveQueue::WakeIfFilled() {
  // With a lower bound of 3, two puts leave the worker asleep and the third wakes it. It then
  // takes items down to the last without further notice.
  if (draining_ || items_.empty() || Count() < lowerBound_) return;
  draining_ = true;
  hasWork_.NotifyOne();
}

void ActiveQueue::PublishCount() {
  if (stats_) stats_->Set(kBufferCurrent, Count());
}

void ActiveQueue::ThreadProc() {
  // However the worker ends, the next put must know that it is gone.
  const auto leaving = OnScopeExit([this] {
    std::scoped_lock lock(lock_);
    running_ = false;
  });

  int priority = THREAD_PRIORITY_NORMAL;
  for (Work work; WaitForWork(work); work.item.Reset()) {
    if (const int wanted = priority_; wanted != priority) {
      SetThreadPriority(GetCurrentThread(), wanted);
      priority = wanted;
    }
    if (Handle(work) == VFW_E_ENUM_OUT_OF_SYNC) PutBack(work);
  }
}

bool ActiveQueue::WaitForWork(Work& work) {
  std::unique_lock lock(lock_);
  hasWork_.Wait(lock, [&] { return draining_ || !running_; });
  if (!running_) return false;

  work.item = std::move(items_.front());
  items_.pop_front();
  work.remaining = Count();
  work.timesCleared = timesCleared_;
  draining_ = !items_.empty();
  if (!IsFull()) hasRoom_.NotifyAll();
  PublishCount();
  return true;
}

HRESULT ActiveQueue::Handle(const Work& work) try {
  return handler_(work.item.Get(), work.remaining);
}
CATCH_RETURN()

void ActiveQueue::PutBack(Work& work) {
  std::scoped_lock lock(lock_);
  // A clear or stop since the item was taken covers it too, so it is not queued again.
  if (work.timesCleared != timesCleared_) return;
  // Puts may have used the freed place meanwhile, so the count can exceed the upper bound by one.
  items_.push_front(std::move(work.item));
  draining_ = true;
  PublishCount();
}

}  // namespace zd
