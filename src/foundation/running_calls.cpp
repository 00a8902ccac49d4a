#include "foundation/running_calls.h"

#include <algorithm>

namespace zd {

uint64_t RunningCalls::Enter() {
  std::scoped_lock lock(lock_);
  calls_.push_back({++lastTicket_, GetCurrentThreadId()});
  return lastTicket_;
}

void RunningCalls::Leave(uint64_t ticket) {
  // The waiter may destroy this object as soon as it has the lock.
  std::scoped_lock lock(lock_);
  std::erase_if(calls_, [&](const Call& call) { return call.ticket == ticket; });
  left_.NotifyAll();
}

void RunningCalls::WaitForOthers() {
  std::unique_lock lock(lock_);
  const auto isAwaited = [newest = lastTicket_](const Call& call) {
    return call.ticket <= newest && call.thread != GetCurrentThreadId();
  };
  left_.Wait(lock, [&] { return std::ranges::none_of(calls_, isAwaited); });
}

}  // namespace zd
