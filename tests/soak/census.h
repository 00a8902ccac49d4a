// What the process holds at a moment: threads, handles and memory, to compare against a baseline.
#pragma once

#include "tests/soak/thread.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>

namespace zd::soak {

// What a handle refers to: its kind of object and, where it has one, its name or path.
struct HandleRecord {
  std::wstring kind;
  std::wstring name;
  bool operator==(const HandleRecord&) const = default;
};

using HandleRecords = std::map<uintptr_t, HandleRecord>;

struct Census {
  using Kinds = std::map<std::wstring, int64_t>;

  int64_t threads = 0;
  // All but the device enumerator's keys.
  int64_t handles = 0;
  // Of each kind of object: "Event", "Key", "Thread" and so on.
  Kinds kinds;
  // Each of those handles by its value, but for the events, which are the most and have no names.
  // They are kept small, as the heaps of the next census hold them.
  HandleRecords open;
  // Registry keys that the system's device enumerator and filter graph keep open under Wine, more
  // with every enumeration, whoever asked for it.
  int64_t enumeratorKeys = 0;
  // Connections of the system's COM runtime to the system's own services, such as the table of
  // running objects. Each is opened when something first needs that service, whoever asked for
  // it, and kept for the life of the process; more than one when calls to it overlapped.
  int64_t systemConnections = 0;
  // Bytes in use in every heap of the process: what the C runtime and the system hand out.
  int64_t heapBytes = 0;
  // Pages that belong to the process alone, pools and thread stacks included.
  int64_t privateBytes = 0;
};

Census TakeCensus();

std::string Describe(const Census& census);
// The kinds of handle that are more or fewer than in the census before, or "no change".
std::string DescribeHandleChange(const Census& before, const Census& after);

// The handles that are open now and were not before, other than events, with their kind and name.
HandleRecords NewHandles(const Census& before, const Census& after);
std::string Describe(const HandleRecord& handle);

// The handles of the process, looked at again and again on a thread of its own, so that each new
// one can be told what was happening when it was opened. `Moment` says that, when it is asked.
class HandleWatch {
 public:
  using Moment = std::function<std::string()>;

  explicit HandleWatch(Moment moment);
  ~HandleWatch() { Stop(); }
  HandleWatch(const HandleWatch&) = delete;
  HandleWatch& operator=(const HandleWatch&) = delete;

  // Ends the thread, and with it the watch's own handle; what was seen is kept.
  void Stop();

  // What was happening when the handle was first seen, or nothing if it was not seen.
  std::optional<std::string> OpenedDuring(uintptr_t value, const HandleRecord& handle) const;

 private:
  struct Sighting {
    HandleRecord handle;
    std::string moment;
  };

  void Watch();

  const Moment moment_;
  std::atomic<bool> watching_ = true;
  mutable SlimLock lock_;
  std::map<uintptr_t, Sighting> seen_;
  Thread thread_;
};

}  // namespace zd::soak
