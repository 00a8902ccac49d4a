// What the process holds at a moment: threads, handles and memory, to compare against a baseline.
#pragma once

#include <windows.h>

#include <cstdint>
#include <map>
#include <string>

namespace zd::soak {

struct Census {
  using Kinds = std::map<std::wstring, int64_t>;

  int64_t threads = 0;
  // All but the device enumerator's keys.
  int64_t handles = 0;
  // Of each kind of object: "Event", "Key", "Thread" and so on.
  Kinds kinds;
  // Registry keys that the system's device enumerator and filter graph keep open under Wine, more
  // with every enumeration, whoever asked for it.
  int64_t enumeratorKeys = 0;
  // Bytes in use in every heap of the process: what the C runtime and the system hand out.
  int64_t heapBytes = 0;
  // Pages that belong to the process alone, pools and thread stacks included.
  int64_t privateBytes = 0;
};

Census TakeCensus();

std::string Describe(const Census& census);
// The kinds of handle that are more or fewer than in the census before, or "no change".
std::string DescribeHandleChange(const Census& before, const Census& after);

}  // namespace zd::soak
