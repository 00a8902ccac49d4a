// What the process holds at a moment: threads, handles and memory, to compare against a baseline.
#pragma once

#include <windows.h>

#include <cstdint>
#include <string>

namespace zd::soak {

struct Census {
  int64_t threads = 0;
  int64_t handles = 0;
  // Bytes in use in every heap of the process: what the C runtime and the system hand out.
  int64_t heapBytes = 0;
  // Pages that belong to the process alone, pools and thread stacks included.
  int64_t privateBytes = 0;
};

Census TakeCensus();

std::string Describe(const Census& census);

}  // namespace zd::soak
