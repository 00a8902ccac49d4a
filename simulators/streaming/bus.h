// What the simulated devices share: the driver's threads, and those who listen for devices.
#pragma once

#include "simulators/streaming/control.h"
#include "simulators/streaming/driver_thread.h"

namespace zd::sim {

class Bus {
 public:
  using Listener = ComPtr<IBMDStreamingDeviceNotificationCallback>;

  // Arrivals, removals, device modes and changes of signal.
  DriverThread& notifications = *new DriverThread();
  // The packets that tests send.
  DriverThread& scriptedPackets = *new DriverThread();

  // Each installation gets a new number.
  int64_t Add(Listener listener) {
    std::scoped_lock lock(lock_);
    listeners_[++lastNumber_] = std::move(listener);
    return lastNumber_;
  }

  // Both are empty when there is no such listener.
  Listener Remove(int64_t number) {
    std::scoped_lock lock(lock_);
    auto removed = listeners_.extract(number);
    return removed ? std::move(removed.mapped()) : nullptr;
  }
  Listener Find(int64_t number) const {
    std::shared_lock lock(lock_);
    return listeners_.contains(number) ? listeners_.at(number) : nullptr;
  }

  std::map<int64_t, Listener> Listeners() const {
    std::shared_lock lock(lock_);
    return listeners_;
  }

 private:
  mutable SlimLock lock_;
  std::map<int64_t, Listener> listeners_;
  int64_t lastNumber_ = 0;
};

}  // namespace zd::sim
