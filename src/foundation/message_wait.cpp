#include "foundation/message_wait.h"

#include <algorithm>
#include <optional>

namespace zd {
namespace {

// Keeps the exit code of a WM_QUIT that a wait took from the queue, and posts it again at the end.
class QuitKeeper {
 public:
  QuitKeeper() = default;
  QuitKeeper(const QuitKeeper&) = delete;
  QuitKeeper& operator=(const QuitKeeper&) = delete;
  ~QuitKeeper() {
    if (exitCode_) PostQuitMessage(*exitCode_);
  }

  bool Seen() const { return exitCode_.has_value(); }
  void Keep(int exitCode) { exitCode_ = exitCode; }

 private:
  std::optional<int> exitCode_;
};

// Dispatches one queued message, or answers the exit code when it is the quit message.
std::optional<int> PumpOneMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
  if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return std::nullopt;
}

// Dispatches what is queued, up to a quit message when `onQuit` says to return there.
void PumpQueued(QuitKeeper& quit, OnQuit onQuit) {
  for (MSG next; PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE);) {
    if (const auto exitCode = PumpOneMessage()) {
      quit.Keep(*exitCode);
      if (onQuit == OnQuit::Return) return;
    }
  }
}

DWORD TestHandles(std::span<const HANDLE> handles, WaitFor waitFor) {
  return WaitForMultipleObjects(static_cast<DWORD>(handles.size()), handles.data(),
                                waitFor == WaitFor::All, 0);
}

// As MsgWaitForMultipleObjectsEx answers, with the count of handles for input. The system's own
// wait for all would wait for a message too, so all handles are polled between waits for input.
DWORD WaitForHandlesOrInput(std::span<const HANDLE> handles, WaitFor waitFor, DWORD milliseconds) {
  const auto count = static_cast<DWORD>(handles.size());
  if (waitFor == WaitFor::Any) {
    return MsgWaitForMultipleObjectsEx(count, handles.data(), milliseconds, QS_ALLINPUT,
                                       MWMO_INPUTAVAILABLE);
  }
  constexpr DWORD kPollMilliseconds = 1;
  const ULONGLONG start = GetTickCount64();
  for (DWORD left = milliseconds;;) {
    if (const DWORD result = TestHandles(handles, waitFor); result != WAIT_TIMEOUT) return result;
    const DWORD input = MsgWaitForMultipleObjectsEx(0, nullptr, std::min(left, kPollMilliseconds),
                                                    QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    if (input == WAIT_OBJECT_0) return WAIT_OBJECT_0 + count;
    if (milliseconds == INFINITE) continue;
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= milliseconds) return TestHandles(handles, waitFor);
    left = static_cast<DWORD>(milliseconds - elapsed);
  }
}

}  // namespace

DWORD WaitWithMessagePump(std::span<const HANDLE> handles, WaitFor waitFor, DWORD milliseconds) {
  const DWORD input = WAIT_OBJECT_0 + static_cast<DWORD>(handles.size());
  QuitKeeper quit;
  for (bool lastPass = false; !lastPass;) {
    const ULONGLONG start = GetTickCount64();
    const DWORD result = WaitForHandlesOrInput(handles, waitFor, milliseconds);
    if (result != input) return result;
    if (milliseconds != INFINITE) {
      lastPass = GetTickCount64() - start >= milliseconds;
      milliseconds = 0;
    }

    PumpQueued(quit, OnQuit::KeepWaiting);
    if (const DWORD tested = TestHandles(handles, waitFor); tested != WAIT_TIMEOUT) return tested;
  }
  return WAIT_TIMEOUT;
}

bool PumpMessages() {
  QuitKeeper quit;
  PumpQueued(quit, OnQuit::Return);
  return !quit.Seen();
}

HRESULT WaitOneWithMessagePump(HANDLE handle, DWORD milliseconds, OnQuit onQuit) {
  RETURN_HR_IF_NULL(E_INVALIDARG, handle);
  constexpr DWORD kInput = WAIT_OBJECT_0 + 1;
  const ULONGLONG start = GetTickCount64();
  QuitKeeper quit;
  for (DWORD left = milliseconds;;) {
    SetLastError(ERROR_SUCCESS);
    const DWORD result =
        MsgWaitForMultipleObjectsEx(1, &handle, left, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
    RETURN_HR_IF(S_OK, result == WAIT_OBJECT_0);
    RETURN_HR_IF(S_FALSE, result == WAIT_TIMEOUT);
    RETURN_LAST_ERROR_IF(result != kInput);

    PumpQueued(quit, onQuit);
    RETURN_HR_IF(S_FALSE, quit.Seen() && onQuit == OnQuit::Return);
    if (milliseconds == INFINITE) continue;
    // Messages that keep coming cannot stretch the wait beyond its time.
    const ULONGLONG elapsed = GetTickCount64() - start;
    if (elapsed >= milliseconds)
      return WaitForSingleObject(handle, 0) == WAIT_OBJECT_0 ? S_OK : S_FALSE;
    left = static_cast<DWORD>(milliseconds - elapsed);
  }
}

}  // namespace zd
