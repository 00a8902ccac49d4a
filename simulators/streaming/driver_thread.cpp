/*
 * Runs posted tasks one at a time on a single thread, unlocked, and counts them so that a flush
 * knows when its share is done.
 */
#include "simulators/streaming/driver_thread.h"

namespace zd::sim {

DriverThread::DriverThread() {
  ThrowIfFailed(thread_.Start([this] { Run(); }));
}

void DriverThread::Post(std::function<void()> task) {
  std::scoped_lock lock(lock_);
  tasks_.push_back(std::move(task));
  ++posted_;
  changed_.NotifyAll();
}

// Tasks posted during the wait do not prolong it. A task must not flush its own thread without a
// limit: it would wait for itself.
void DriverThread::Flush(DWORD milliseconds) {
  std::unique_lock lock(lock_);
  changed_.Wait(lock, [this, last = posted_] { return done_ >= last; }, milliseconds);
}

void DriverThread::Run() {
  std::unique_lock lock(lock_);
  while (changed_.Wait(lock, [this] { return !tasks_.empty(); })) {
    std::function<void()> task = std::move(tasks_.front());
    tasks_.pop_front();
    lock.unlock();
    task();
    task = nullptr;  // What it held is let go before a flush returns.
    lock.lock();
    ++done_;
    changed_.NotifyAll();
  }
}

}  // namespace zd::sim
