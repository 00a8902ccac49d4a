// What the packer's threads wait for, and the two things that end every one of those waits.
#pragma once

#include "foundation/event.h"
#include "foundation/locks.h"

namespace zd {

// A manual-reset event that costs a system call only when it changes.
class Signal {
 public:
  explicit Signal(bool set = false) { Assign(set); }

  void Set() { Assign(true); }
  void Reset() { Assign(false); }
  bool IsSet() const { return set_; }
  HANDLE Handle() const { return event_.Get(); }

 private:
  void Assign(bool set) {
    std::scoped_lock lock(lock_);
    if (set_.exchange(set) != set) set ? event_.Set() : event_.Reset();
  }

  SlimLock lock_;
  std::atomic<bool> set_ = false;
  Event event_{Event::Kind::ManualReset};
};

enum class WaitEnd { Signalled, Flushed, Stopped, TimedOut, Failed };

struct Interruptions {
  Signal flush;
  Signal stop{true};

  WaitEnd WaitFor(const Signal& signal, DWORD milliseconds = INFINITE) const {
    const HANDLE handles[] = {signal.Handle(), flush.Handle(), stop.Handle()};
    switch (WaitForMultipleObjects(std::size(handles), handles, FALSE, milliseconds)) {
      case WAIT_OBJECT_0: return WaitEnd::Signalled;
      case WAIT_OBJECT_0 + 1: return WaitEnd::Flushed;
      case WAIT_OBJECT_0 + 2: return WaitEnd::Stopped;
      case WAIT_TIMEOUT: return WaitEnd::TimedOut;
      default: return WaitEnd::Failed;
    }
  }
};

struct WaitLimit {
  DWORD milliseconds;
  const Interruptions& interruptions;
};

}  // namespace zd
