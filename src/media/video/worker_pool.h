// Runs the shares of a job on the calling thread and a few workers, which stay for the next job.
#pragma once

#include "foundation/locks.h"
#include "foundation/worker_thread.h"

#include <list>

namespace zd {

// One job at a time: the owner serialises its calls. Whoever is free takes the next share, so a
// worker that is slow to wake, or could not be started, only leaves more to the others.
class WorkerPool {
 public:
  static constexpr int kMaxThreads = 4;

  // The caller counts as one of the threads. The others start with the first job that needs them.
  explicit WorkerPool(int threads);
  // One thread for each processor, up to the limit.
  WorkerPool();
  ~WorkerPool();

  // Calls job(index), which must not throw, for each share, and waits for all of them. Answers the
  // failure of the first share that had one.
  template <class Job>
  HRESULT Run(int shares, const Job& job) {
    const auto call = [](const void* callable, int index) -> HRESULT {
      return (*static_cast<const Job*>(callable))(index);
    };
    return RunShares(shares, &job, call);
  }

  // How many shares that many rows are worth.
  int BandsFor(int rows) const;

  // Calls job(top, bottom) for bands that together cover the rows. They start at multiples of four,
  // which keeps the chroma rows of interlaced 4:2:0 whole.
  template <class Job>
  HRESULT RunBands(int rows, const Job& job) {
    const int bands = BandsFor(rows);
    const auto start = [&](int band) { return band == bands ? rows : rows / bands * band & ~3; };
    return Run(bands, [&](int band) { return job(start(band), start(band + 1)); });
  }

 private:
  using Call = HRESULT (*)(const void* job, int index);

  HRESULT RunShares(int shares, const void* job, Call call);
  void StartWorkers();
  void WorkerLoop();
  void TakeShares(std::unique_lock<SlimLock>& lock);

  const int threads_;
  bool started_ = false;
  std::list<WorkerThread> workers_;

  SlimLock lock_;  // Guards everything below; never held while a share runs.
  ConditionVariable workOffered_;
  ConditionVariable workDone_;
  bool stopping_ = false;
  const void* job_ = nullptr;
  Call call_ = nullptr;
  int shares_ = 0;
  int taken_ = 0;
  int finished_ = 0;
  int firstFailed_ = 0;
  HRESULT result_ = S_OK;
};

}  // namespace zd
