// Waits that keep the calling thread's window messages flowing. A WM_QUIT that arrives meanwhile is
// posted again on return, for the thread's own loop.
#pragma once

#include "platform/com/result.h"

#include <span>

namespace zd {

enum class WaitFor { Any, All };

enum class OnQuit { KeepWaiting, Return };

inline constexpr DWORD kWaitEndedByQuit = WAIT_FAILED - 1;

// Answers as WaitForMultipleObjects does, or kWaitEndedByQuit.
DWORD WaitWithMessagePump(std::span<const HANDLE> handles, WaitFor waitFor, DWORD milliseconds,
                          OnQuit onQuit = OnQuit::KeepWaiting);

// Dispatches the messages that are queued now; false when one of them was the quit message.
bool PumpMessages();

// S_OK when the handle was signalled; S_FALSE on time-out or quit.
HRESULT WaitOneWithMessagePump(HANDLE handle, DWORD milliseconds, OnQuit onQuit);

}  // namespace zd
