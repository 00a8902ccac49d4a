// A bounded queue of COM objects with a worker thread that hands each one to the queue's owner.
#pragma once

#include "foundation/worker_thread.h"
#include "framework/precise_condition.h"
#include "platform/com/com_ptr.h"
#include "proptree/node.h"

#include <deque>

namespace zd {

enum class WhenFull { DropOldest, Refuse };

// What a put answers in place of a count when it did not queue the item.
inline constexpr int32_t kQueueFull = -1;
inline constexpr int32_t kQueueStopping = -2;

// All of CDeqActive that does not depend on the type of its items.
class ActiveQueue {
 public:
  static constexpr DWORD kStopMilliseconds = 3000;

  // The smaller value is a pre-fill: once the queue has run empty, the worker sleeps until so many
  // items wait. The larger is the most items that wait; below 1 there is no limit.
  void SetLimits(int32_t first, int32_t second, WhenFull whenFull);
  int32_t LowerBound();

  // Where the "buffer" counters are kept.
  void SetStatsNode(XMLNodePtr node);
  // A Windows thread priority, which the worker takes on before its next item.
  void SetPriority(int priority) { priority_ = priority; }

  // Both answer whether items were dropped. A stop also ends the puts that wait, and waits for the
  // item in hand; the first put after the worker has left starts a new one.
  bool Clear();
  bool Stop(DWORD milliseconds = kStopMilliseconds);

 protected:
  using Item = ComPtr<IUnknown>;
  using Handler = std::function<HRESULT(IUnknown* item, int32_t remaining)>;

  explicit ActiveQueue(Handler handler) : handler_(std::move(handler)) {}
  ~ActiveQueue() { Stop(); }

  int32_t PutItem(Item item, int64_t timeout);

 private:
  struct Work {
    Item item;
    int32_t remaining = 0;
    uint64_t timesCleared = 0;
  };

  // These run under the lock.
  bool StartWorker();
  std::deque<Item> TakeAll();
  int32_t Count() const { return static_cast<int32_t>(items_.size()); }
  bool IsFull() const { return upperBound_ > 0 && Count() >= upperBound_; }
  void WakeIfFilled();
  void PublishCount();

  void ThreadProc();
  bool WaitForWork(Work& work);
  HRESULT Handle(const Work& work);
  void PutBack(Work& work);

  const Handler handler_;
  std::atomic<int> priority_ = THREAD_PRIORITY_NORMAL;

  SlimLock lock_;
  std::deque<Item> items_;
  int32_t lowerBound_ = 0;
  int32_t upperBound_ = 0;
  WhenFull whenFull_ = WhenFull::DropOldest;
  XMLNodePtr stats_;
  bool running_ = false;
  bool draining_ = false;  // From the pre-fill until the queue is empty.
  int stopsUnderWay_ = 0;
  uint64_t timesStopped_ = 0;
  uint64_t timesCleared_ = 0;
  PreciseCondition hasRoom_;
  ConditionVariable hasWork_;
  WorkerThread worker_;
};

// The owner holds the queue as a member and stops it before anything that the handler uses is gone.
template <class Interface>
class CDeqActive : public ActiveQueue {
 public:
  // Runs on the worker, under no lock, with the number of items that still wait. Answering
  // VFW_E_ENUM_OUT_OF_SYNC has the same item handed over again; every other answer is ignored.
  using OnQueueItem = std::function<HRESULT(Interface* item, int32_t remaining)>;

  explicit CDeqActive(OnQueueItem onItem)
      : ActiveQueue([handler = std::move(onItem)](IUnknown* item, int32_t remaining) {
          return handler(static_cast<Interface*>(item), remaining);
        }) {}

  // Waits for room for the time-out in 100-ns units, without limit when that is negative. Answers
  // how many items wait now, kQueueFull or kQueueStopping.
  int32_t Put(Interface* item, int64_t timeout = 0) { return PutItem(item, timeout); }
};

}  // namespace zd
