// A thread of the simulated driver, which runs tasks in the order in which they were posted.
#pragma once

#include "foundation/worker_thread.h"

#include <deque>

namespace zd::sim {

// Never destroyed: a driver's threads run until the process ends.
class DriverThread {
 public:
  DriverThread();
  ~DriverThread() = delete;

  void Post(std::function<void()> task);
  // Waits until all that has been posted has run, or the time is over.
  void Flush(DWORD milliseconds = INFINITE);

 private:
  void Run();

  SlimLock lock_;
  ConditionVariable changed_;
  std::deque<std::function<void()>> tasks_;
  int64_t posted_ = 0;
  int64_t done_ = 0;
  WorkerThread thread_;
};

}  // namespace zd::sim
