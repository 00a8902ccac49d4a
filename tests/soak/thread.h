// The soak's threads and locks are the system's own. The soak counts every handle of its process,
// and the C++ library's threads and mutexes here each make an event the first time two threads meet
// in them, which they keep for the life of the process: the lanes of the cycles meeting there for
// the first time would show as an event that the module left. The system's keep no handles.
#pragma once

#include "foundation/locks.h"
#include "platform/com/handle.h"

#include <functional>

namespace zd::soak {

class Thread {
 public:
  Thread() = default;
  explicit Thread(std::function<void()> procedure);
  Thread(Thread&&) noexcept = default;
  Thread& operator=(Thread&& other) noexcept;
  // Joins a thread that is still running.
  ~Thread() { Join(); }

  void Join();

 private:
  UniqueHandle handle_;
};

}  // namespace zd::soak
