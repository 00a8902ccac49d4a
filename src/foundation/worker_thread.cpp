#include "foundation/worker_thread.h"

#include "foundation/message_wait.h"
#include "foundation/text.h"
#include "interfaces/results.h"
#include "platform/com/apartment.h"
#include "platform/com/module.h"

#include <process.h>

namespace zd {
namespace {

using Procedure = std::function<void()>;

constexpr DWORD kTerminatedExitCode = 0xFFFFFFFF;

void RunProcedure(Procedure* owned) noexcept {
  const ComApartment apartment;
  const std::unique_ptr<Procedure> procedure(owned);
  try {
    (*procedure)();
  } catch (const std::exception&) {
    // Out of memory: the thread ends, which its owner can see, but the host process goes on.
  }
}

// The thread may release the module's last object, so it keeps its own code loaded until it is out.
unsigned __stdcall ThreadMain(void* procedure) {
  HMODULE module = nullptr;
  GetModuleHandleExW(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS,
                     reinterpret_cast<const wchar_t*>(ThisModule()), &module);
  RunProcedure(static_cast<Procedure*>(procedure));
  FreeLibraryAndExitThread(module, 0);
}

bool HasEnded(HANDLE thread) { return WaitForSingleObject(thread, 0) == WAIT_OBJECT_0; }

void ShowMessageBox(const wchar_t* title, const wchar_t* text) {
  MessageBoxW(nullptr, text, title, MB_OK | MB_SYSTEMMODAL);
}

}  // namespace

void (*WorkerThread::showWarning)(const wchar_t*, const wchar_t*) = ShowMessageBox;

WorkerThread::~WorkerThread() {
  if (GetState() == State::Idle || IsCurrentThread()) return;

  const DWORD id = threadId_;
  const std::wstring text =
      Format(L"WARNING !!! Thread %04X(%d) NOT STOPPED before destroying.\n%ws\nEXE: %ws\nDLL: %ws",
             id, id, L"", ModulePath(nullptr), ModulePath(ThisModule()));
  showWarning(L"WARNING !!! Thread not stopped.", text.c_str());
  Stop();
}

HRESULT WorkerThread::Start(std::function<void()> procedure, unsigned stackSize) {
  std::scoped_lock starting(startLock_);
  return StartLocked(std::move(procedure), stackSize);
}

HRESULT WorkerThread::StartIfNotRunning(std::function<void()> procedure) {
  // Another start may be waiting for this very thread to end.
  RETURN_HR_IF(S_FALSE, IsCurrentThread());
  std::scoped_lock starting(startLock_);
  RETURN_HR_IF(S_FALSE, GetState() == State::Running);
  return StartLocked(std::move(procedure), 0);
}

HRESULT WorkerThread::StartLocked(std::function<void()> procedure, unsigned stackSize) try {
  RETURN_HR_IF(E_INVALIDARG, !procedure);
  RETURN_IF_FAILED(Stop());
  auto owned = std::make_unique<Procedure>(std::move(procedure));
  auto thread = std::make_shared<UniqueHandle>();

  // The thread starts suspended, so that it never sees the record incomplete.
  std::scoped_lock lock(lock_);
  SetLastError(ERROR_SUCCESS);
  unsigned id = 0;
  *thread = UniqueHandle(reinterpret_cast<HANDLE>(
      _beginthreadex(nullptr, stackSize, ThreadMain, owned.get(), CREATE_SUSPENDED, &id)));
  RETURN_LAST_ERROR_IF(!*thread);
  owned.release();

  thread_ = thread;
  threadId_ = id;
  wake_.Reset();
  run_ = true;
  ResumeThread(thread->Get());
  return S_OK;
}
CATCH_RETURN()

HRESULT WorkerThread::Stop(const StopOptions& options) {
  Handle thread;
  {
    std::scoped_lock lock(lock_);
    thread = LiveThread();
    RETURN_HR_IF(S_FALSE, !thread);
    run_ = false;
    wake_.Set();
  }
  RETURN_HR_IF(kErrorTimeout, IsCurrentThread());

  const HANDLE handle = thread->Get();
  // A caller who allows termination counts on the thread being gone, so a quit cannot end its wait,
  // and S_FALSE then means a real time-out.
  const OnQuit onQuit = options.terminate ? OnQuit::KeepWaiting : OnQuit::Return;
  const bool timedOut =
      options.pumpMessages ? WaitOneWithMessagePump(handle, options.milliseconds, onQuit) == S_FALSE
                           : WaitForSingleObject(handle, options.milliseconds) == WAIT_TIMEOUT;
  if (timedOut && options.terminate && TerminateThread(handle, kTerminatedExitCode)) {
    WaitForSingleObject(handle, INFINITE);
  }

  std::scoped_lock lock(lock_);
  return LiveThread() == thread ? kErrorTimeout : S_OK;
}

void WorkerThread::Detach() {
  std::scoped_lock lock(lock_);
  thread_.reset();
  threadId_ = 0;
  run_ = false;
}

WorkerThread::State WorkerThread::GetState() {
  std::scoped_lock lock(lock_);
  if (!LiveThread()) return State::Idle;
  return run_ ? State::Running : State::Stopping;
}

bool WorkerThread::WaitForWork(DWORD milliseconds) const {
  if (run_) wake_.Wait(milliseconds);
  return run_;
}

// Under lock_. Clears the record of a thread that has ended.
WorkerThread::Handle WorkerThread::LiveThread() {
  if (thread_ && HasEnded(thread_->Get())) {
    thread_.reset();
    threadId_ = 0;
    run_ = false;
  }
  return thread_;
}

}  // namespace zd
