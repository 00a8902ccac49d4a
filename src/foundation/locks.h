// The locks of the module. All of them work with std::scoped_lock, std::unique_lock and
// std::shared_lock, which are the only way they are taken.
#pragma once

#include <windows.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <shared_mutex>

namespace zd {

// The cheapest lock. Not recursive in either mode.
class SlimLock {
 public:
  constexpr SlimLock() = default;
  SlimLock(const SlimLock&) = delete;
  SlimLock& operator=(const SlimLock&) = delete;

  void lock() { AcquireSRWLockExclusive(&lock_); }
  bool try_lock() { return TryAcquireSRWLockExclusive(&lock_); }
  void unlock() { ReleaseSRWLockExclusive(&lock_); }
  void lock_shared() { AcquireSRWLockShared(&lock_); }
  void unlock_shared() { ReleaseSRWLockShared(&lock_); }

 private:
  friend class ConditionVariable;

  SRWLOCK lock_ = SRWLOCK_INIT;
};

// A recursive lock; its shared mode is exclusive too.
class CRWSynchroLiteCS {
 public:
  CRWSynchroLiteCS() { InitializeCriticalSectionAndSpinCount(&section_, kSpinCount); }
  CRWSynchroLiteCS(const CRWSynchroLiteCS&) = delete;
  CRWSynchroLiteCS& operator=(const CRWSynchroLiteCS&) = delete;
  ~CRWSynchroLiteCS() { DeleteCriticalSection(&section_); }

  void lock() { EnterCriticalSection(&section_); }
  bool try_lock() { return TryEnterCriticalSection(&section_); }
  void unlock() { LeaveCriticalSection(&section_); }
  void lock_shared() { lock(); }
  bool try_lock_shared() { return try_lock(); }
  void unlock_shared() { unlock(); }

 private:
  static constexpr DWORD kSpinCount = 1024;

  CRITICAL_SECTION section_;
};

// A reader/writer lock that nests in both modes and may be taken shared inside an exclusive hold.
// A shared hold cannot be upgraded.
class CRWSynchroLiteRW {
 public:
  // With counting, new readers yield to waiting writers. Without it they pass them, because a
  // nested read could not be told from a new one.
  enum class Recursion { Uncounted, Counted };

  explicit CRWSynchroLiteRW(Recursion recursion = Recursion::Uncounted);
  ~CRWSynchroLiteRW();

  void lock() { LockExclusive(Wait::Yes); }
  bool try_lock() { return LockExclusive(Wait::No); }
  void unlock() { UnlockExclusive(); }
  void lock_shared() { LockShared(Wait::Yes); }
  bool try_lock_shared() { return LockShared(Wait::No); }
  void unlock_shared() { UnlockShared(); }

 private:
  enum class Wait { No, Yes };

  bool LockShared(Wait wait);
  void UnlockShared();
  bool LockExclusive(Wait wait);
  void UnlockExclusive();

  bool CountsRecursion() const { return sharedHoldsSlot_ != TLS_OUT_OF_INDEXES; }
  intptr_t AddSharedHolds(intptr_t change) const;
  bool TryAddReader();
  bool TryAddWriterLevel();
  bool EnterWriterLock(Wait wait);

  const DWORD sharedHoldsSlot_;
  CRWSynchroLiteCS writerLock_;  // Held for the whole of an exclusive hold.
  std::atomic<int> state_ = 0;   // Readers when positive; the writer's depth when negative.
  std::atomic<int> waitingWriters_ = 0;
};

// Waits for state that a SlimLock guards. Much cheaper than an event between threads.
class ConditionVariable {
 public:
  void NotifyOne() { WakeConditionVariable(&variable_); }
  void NotifyAll() { WakeAllConditionVariable(&variable_); }

  // Whether the condition came to hold within the time.
  template <class Condition>
  bool Wait(std::unique_lock<SlimLock>& lock, Condition condition, DWORD milliseconds = INFINITE) {
    const ULONGLONG deadline = GetTickCount64() + milliseconds;
    for (DWORD left = milliseconds; !condition();) {
      if (left == 0) return false;
      const bool woken = SleepConditionVariableSRW(&variable_, &lock.mutex()->lock_, left, 0);
      if (milliseconds == INFINITE) continue;
      const ULONGLONG now = GetTickCount64();
      left = woken && now < deadline ? static_cast<DWORD>(deadline - now) : 0;
    }
    return true;
  }

 private:
  CONDITION_VARIABLE variable_ = CONDITION_VARIABLE_INIT;
};

}  // namespace zd
