// The record through which every thread of the module is started and stopped. A thread runs in the
// multithreaded apartment and usually has this shape:
//
//   worker_.Start([this] {
//     while (worker_.WaitForWork()) DoOneUnit();
//   });
#pragma once

#include "foundation/event.h"
#include "foundation/locks.h"

#include <atomic>
#include <functional>
#include <memory>

namespace zd {

struct StopOptions {
  DWORD milliseconds = INFINITE;
  bool terminate = false;     // After a real time-out.
  bool pumpMessages = false;  // A WM_QUIT then ends the wait, unless `terminate` is set.
};

class WorkerThread {
 public:
  enum class State { Idle, Running, Stopping };

  WorkerThread() = default;
  // The owner stops its thread first. If it did not, the user is warned and the thread waited for.
  // A thread may destroy its own record, provided it then returns without touching it.
  ~WorkerThread();

  // Stops a thread that is still recorded first, however long that takes.
  HRESULT Start(std::function<void()> procedure, unsigned stackSize = 0);
  // Tests and starts in one step: S_FALSE when the thread is running already.
  HRESULT StartIfNotRunning(std::function<void()> procedure);

  // S_OK when the thread ended, S_FALSE when none was running, a time-out when it still runs (as it
  // does when it stops itself).
  HRESULT Stop(const StopOptions& options = {});

  // Lets go of a thread that was told to stop and keeps alive whatever it still uses.
  void Detach();

  State GetState();
  bool IsCurrentThread() const { return threadId_ == GetCurrentThreadId(); }

  // The run flag: set by a start and cleared by a stop.
  bool ShouldRun() const { return run_; }
  void Wake() const { wake_.Set(); }
  // Auto-reset, and also set by a stop.
  HANDLE WakeEvent() const { return wake_.Get(); }
  // For the thread itself: waits until woken or the time is over, and answers the run flag.
  bool WaitForWork(DWORD milliseconds = INFINITE) const;

  // Shows the warning of the destructor; a system-modal message box unless replaced.
  static void (*showWarning)(const wchar_t* title, const wchar_t* text);

 private:
  // Shared, so that a stop can wait on it outside the lock while others clear the record.
  using Handle = std::shared_ptr<const UniqueHandle>;

  HRESULT StartLocked(std::function<void()> procedure, unsigned stackSize);
  Handle LiveThread();

  SlimLock startLock_;  // Serialises starts; taken before lock_.
  SlimLock lock_;       // Never held while waiting.
  Handle thread_;
  std::atomic<DWORD> threadId_ = 0;
  std::atomic<bool> run_ = false;
  Event wake_{Event::Kind::AutoReset};
};

}  // namespace zd
