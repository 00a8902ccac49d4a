// Keeps a second thread out of an interface holder instead of making it wait: a graph's state
// changes can take seconds, and the thread that is turned away has something better to do.
#pragma once

#include <windows.h>

#include <atomic>

namespace zd {

class BusyGuard {
 public:
  // Holds the guard while it lives, if it was free.
  class Scope {
   public:
    explicit Scope(BusyGuard& guard) : guard_(guard) {
      DWORD free = 0;
      entered_ = guard_.holder_.compare_exchange_strong(free, GetCurrentThreadId());
    }
    Scope(const Scope&) = delete;
    Scope& operator=(const Scope&) = delete;
    ~Scope() {
      if (entered_) guard_.holder_ = 0;
    }

    // False when another thread, or an outer scope of this one, holds the guard.
    explicit operator bool() const { return entered_; }

   private:
    BusyGuard& guard_;
    bool entered_ = false;
  };

 private:
  std::atomic<DWORD> holder_ = 0;
};

}  // namespace zd
