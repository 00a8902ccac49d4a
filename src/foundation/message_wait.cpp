#include "foundation/message_wait.h"

#include "platform/com/scope_exit.h"

#include <algorithm>
#include <optional>

namespace zd {
namespace {

void WaitForInputOnly(DWORD milliseconds) {
  MsgWaitForMultipleObjectsEx(0, nullptr, milliseconds, QS_ALLINPUT, MWMO_INPUTAVAILABLE);
}

// Dispatches one queued message, or answers the exit code when it is the quit message.
std::optional<int> PumpOneMessage() {
  MSG message;
  if (!PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) return std::nullopt;
  if (message.message == WM_QUIT) return static_cast<int>(message.wParam);
  TranslateMessage(&message);
  DispatchMessageW(&message);
  return std::nullopt;
}

}  // namespace

DWORD WaitWithMessagePump(std::span<const HANDLE> handles, WaitFor waitFor, DWORD milliseconds,
                          OnQuit onQuit) {
  const auto count = static_cast<DWORD>(handles.size());
  const ULONGLONG deadline = GetTickCount64() + milliseconds;
  std::optional<int> exitCode;
  const auto repost = OnScopeExit([&] {
    if (exitCode) PostQuitMessage(*exitCode);
  });

  for (DWORD left = milliseconds;;) {
    if (waitFor == WaitFor::Any) {
      const DWORD result = MsgWaitForMultipleObjectsEx(count, handles.data(), left, QS_ALLINPUT,
                                                       MWMO_INPUTAVAILABLE);
      if (result != WAIT_OBJECT_0 + count) return result;
    } else {
      // The system's wait for all would also wait for a message, so the handles are polled.
      WaitForInputOnly(std::min<DWORD>(left, 1));
    }

    if (const auto quit = PumpOneMessage()) exitCode = quit;
    const DWORD result = WaitForMultipleObjects(count, handles.data(), waitFor == WaitFor::All, 0);
    if (result != WAIT_TIMEOUT) return result;
    if (exitCode && onQuit == OnQuit::Return) return kWaitEndedByQuit;

    if (milliseconds == INFINITE) continue;
    const ULONGLONG now = GetTickCount64();
    if (now >= deadline) return WAIT_TIMEOUT;
    left = static_cast<DWORD>(deadline - now);
  }
}

bool PumpMessages() {
  for (MSG next; PeekMessageW(&next, nullptr, 0, 0, PM_NOREMOVE);) {
    if (const auto exitCode = PumpOneMessage()) {
      PostQuitMessage(*exitCode);
      return false;
    }
  }
  return true;
}

HRESULT WaitOneWithMessagePump(HANDLE handle, DWORD milliseconds, OnQuit onQuit) {
  RETURN_HR_IF_NULL(E_INVALIDARG, handle);
  SetLastError(ERROR_SUCCESS);
  const DWORD result = WaitWithMessagePump({&handle, 1}, WaitFor::Any, milliseconds, onQuit);
  RETURN_HR_IF(S_FALSE, result == WAIT_TIMEOUT || result == kWaitEndedByQuit);
  RETURN_LAST_ERROR_IF(result != WAIT_OBJECT_0);
  return S_OK;
}

}  // namespace zd
