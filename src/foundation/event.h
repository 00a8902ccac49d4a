// An unnamed Windows event, for waits that also involve timers, messages or other handles.
#pragma once

#include "platform/com/handle.h"

namespace zd {

class Event {
 public:
  enum class Kind { AutoReset, ManualReset };

  // Not signalled at first. Throws when the event cannot be created.
  explicit Event(Kind kind)
      : handle_(CreateEventW(nullptr, kind == Kind::ManualReset, FALSE, nullptr)) {
    if (!handle_) throw ComError(LastErrorResult());
  }

  HANDLE Get() const { return handle_.Get(); }
  void Set() const { SetEvent(Get()); }
  void Reset() const { ResetEvent(Get()); }
  // Whether the event was signalled within the time.
  bool Wait(DWORD milliseconds = INFINITE) const {
    return WaitForSingleObject(Get(), milliseconds) == WAIT_OBJECT_0;
  }

 private:
  UniqueHandle handle_;
};

}  // namespace zd
