// The calling thread's message queue, for tests of waits that pump it.
#pragma once

#include <windows.h>

#include <optional>

namespace zd::test {

// The exit code of a queued WM_QUIT, which is removed.
inline std::optional<WPARAM> TakeQuit() {
  MSG message;
  while (PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
    if (message.message == WM_QUIT) return message.wParam;
  }
  return std::nullopt;
}

// Sets an event from a timer message, so only a wait that dispatches messages ever sees it set.
inline void SetWhenPumped(HANDLE event, UINT afterMilliseconds) {
  static HANDLE pending = nullptr;
  pending = event;
  SetTimer(nullptr, 0, afterMilliseconds, [](HWND, UINT, UINT_PTR timer, DWORD) {
    KillTimer(nullptr, timer);
    SetEvent(pending);
  });
}

}  // namespace zd::test
