#include "media/video/worker_pool.h"

#include <algorithm>

namespace zd {
namespace {

// Below this, waking a thread costs more than it saves.
constexpr int kFewestRowsInBand = 32;
// More bands than threads, so that the quick ones can relieve one that is held up.
constexpr int kBandsPerThread = 2;

int ProcessorCount() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return static_cast<int>(system.dwNumberOfProcessors);
}

}  // namespace

WorkerPool::WorkerPool() : WorkerPool(ProcessorCount()) {}

WorkerPool::WorkerPool(int threads) : threads_(std::clamp(threads, 1, kMaxThreads)) {}

WorkerPool::~WorkerPool() {
  {
    std::scoped_lock lock(lock_);
    stopping_ = true;
  }
  workOffered_.NotifyAll();
  for (WorkerThread& worker : workers_) worker.Stop();
}

int WorkerPool::BandsFor(int rows) const {
  return threads_ == 1 ? 1 : std::clamp(rows / kFewestRowsInBand, 1, threads_ * kBandsPerThread);
}

HRESULT WorkerPool::RunShares(int shares, const void* job, Call call) {
  RETURN_HR_IF(E_INVALIDARG, shares < 1);
  if (shares == 1) return call(job, 0);
  if (!std::exchange(started_, true)) StartWorkers();

  std::unique_lock lock(lock_);
  job_ = job;
  call_ = call;
  shares_ = firstFailed_ = shares;
  taken_ = finished_ = 0;
  result_ = S_OK;
  workOffered_.NotifyAll();

  TakeShares(lock);
  workDone_.Wait(lock, [&] { return finished_ == shares_; });
  return result_;
}

void WorkerPool::StartWorkers() try {
  for (int thread = 1; thread < threads_; ++thread) {
    workers_.emplace_back().Start([this] { WorkerLoop(); });
  }
} catch (const std::exception&) {
  // The threads that there are do all the work.
}

void WorkerPool::WorkerLoop() {
  std::unique_lock lock(lock_);
  while (!stopping_) {
    TakeShares(lock);
    workOffered_.Wait(lock, [&] { return stopping_ || taken_ < shares_; });
  }
}

void WorkerPool::TakeShares(std::unique_lock<SlimLock>& lock) {
  while (taken_ < shares_) {
    const int index = taken_++;
    // The job cannot change before this share has finished.
    lock.unlock();
    const HRESULT result = call_(job_, index);
    lock.lock();

    if (FAILED(result) && index < firstFailed_) {
      firstFailed_ = index;
      result_ = result;
    }
    if (++finished_ == shares_) workDone_.NotifyOne();
  }
}

}  // namespace zd
