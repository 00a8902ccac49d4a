#include "tests/soak/census.h"

#include "platform/com/handle.h"
#include "platform/com/scope_exit.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace zd::soak {
namespace {

int64_t CountThreads() {
  const UniqueHandle snapshot(CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0));
  if (!snapshot) return -1;
  const DWORD process = GetCurrentProcessId();
  int64_t count = 0;
  THREADENTRY32 entry{.dwSize = sizeof(entry)};
  for (BOOL more = Thread32First(snapshot.Get(), &entry); more;
       more = Thread32Next(snapshot.Get(), &entry)) {
    if (entry.th32OwnerProcessID == process) ++count;
  }
  return count;
}

// Wine answers 0 for the count of handles, so each possible value is asked after instead. Handle
// values are multiples of four, handed out from the lowest free one up.
int64_t CountHandles() {
  constexpr uintptr_t kHighestHandle = 0x40000;
  int64_t count = 0;
  for (uintptr_t value = 4; value <= kHighestHandle; value += 4) {
    DWORD flags = 0;
    if (GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags)) ++count;
  }
  return count;
}

// Each heap is locked while it is walked, so other threads may go on allocating.
int64_t HeapBytesInUse() {
  std::vector<HANDLE> heaps(64);
  DWORD count = GetProcessHeaps(static_cast<DWORD>(heaps.size()), heaps.data());
  if (count > heaps.size()) {
    heaps.resize(count);
    count = GetProcessHeaps(count, heaps.data());
  }
  heaps.resize(std::min<size_t>(count, heaps.size()));
  int64_t bytes = 0;
  for (const HANDLE heap : heaps) {
    if (!HeapLock(heap)) continue;
    const auto unlock = OnScopeExit([heap] { HeapUnlock(heap); });
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heap, &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
  }
  return bytes;
}

// Wine does not count private pages either, so the address space is walked.
int64_t PrivateBytes() {
  int64_t bytes = 0;
  MEMORY_BASIC_INFORMATION region;
  for (const char* address = nullptr;
       VirtualQuery(address, &region, sizeof(region)) == sizeof(region);
       address = static_cast<const char*>(region.BaseAddress) + region.RegionSize) {
    if (region.State == MEM_COMMIT && region.Type == MEM_PRIVATE) {
      bytes += static_cast<int64_t>(region.RegionSize);
    }
  }
  return bytes;
}

}  // namespace

Census TakeCensus() { return {CountThreads(), CountHandles(), HeapBytesInUse(), PrivateBytes()}; }

std::string Describe(const Census& census) {
  char text[128];
  std::snprintf(text, sizeof(text), "%lld threads, %lld handles, %.1f MB in heaps, %.1f MB private",
                static_cast<long long>(census.threads), static_cast<long long>(census.handles),
                census.heapBytes / 1048576.0, census.privateBytes / 1048576.0);
  return text;
}

}  // namespace zd::soak
