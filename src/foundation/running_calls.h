// Keeps track of the calls that are under way into an object, so that whoever takes the object away
// can wait for them.
#pragma once

#include "foundation/locks.h"

#include <vector>

namespace zd {

class RunningCalls {
 public:
  // Counts as a call while it lives.
  class Scope {
   public:
    explicit Scope(RunningCalls& calls) : calls_(calls), ticket_(calls.Enter()) {}
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() { calls_.Leave(ticket_); }

   private:
    RunningCalls& calls_;
    const uint64_t ticket_;
  };

  // Waits neither for calls that begin later nor for those of the calling thread.
  void WaitForOthers();

 private:
  struct Call {
    uint64_t ticket;
    DWORD thread;
  };

  uint64_t Enter();
  void Leave(uint64_t ticket);

  SlimLock lock_;
  ConditionVariable left_;
  std::vector<Call> calls_;
  uint64_t lastTicket_ = 0;
};

}  // namespace zd
