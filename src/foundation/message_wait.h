// Waits that keep the calling thread's window messages flowing. A WM_QUIT that arrives meanwhile is
// posted again on return, for the thread's own loop.
#pragma once

#include "platform/com/result.h"

#include <span>

namespace zd {

enum class WaitFor { Any, All };

enum class OnQuit { KeepWaiting, Return };

// Answers as WaitForMultipleObjects does. The first messages cut the wait short: once they are
// dispatched the handles are only polled, and WAIT_TIMEOUT follows unless one is signalled by then.
// This suits a producer that only waits to give its consumer a turn.
DWORD WaitWithMessagePump(std::span<const HANDLE> handles, WaitFor waitFor, DWORD milliseconds);

// Dispatches the messages that are queued now; false when one of them was the quit message.
bool PumpMessages();

// Waits out the whole time whatever messages come. S_OK when the handle was signalled; S_FALSE on
// time-out, or at a quit when `onQuit` says so.
HRESULT WaitOneWithMessagePump(HANDLE handle, DWORD milliseconds, OnQuit onQuit);

}  // namespace zd
