#include "tests/soak/census.h"

#include <tlhelp32.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <map>
#include <vector>

namespace zd::soak {
namespace {

std::vector<DWORD> ListThreads() {
  const HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPTHREAD, 0);
  if (snapshot == INVALID_HANDLE_VALUE) return {};
  const DWORD process = GetCurrentProcessId();
  std::vector<DWORD> threads;
  THREADENTRY32 entry{.dwSize = sizeof(entry)};
  for (BOOL more = Thread32First(snapshot, &entry); more; more = Thread32Next(snapshot, &entry)) {
    if (entry.th32OwnerProcessID == process) threads.push_back(entry.th32ThreadID);
  }
  CloseHandle(snapshot);
  return threads;
}

std::string StartModule(DWORD threadId) {
  using QueryThread = LONG(WINAPI*)(HANDLE, ULONG, void*, ULONG, ULONG*);
  constexpr ULONG kStartAddress = 9;
  static const auto query = reinterpret_cast<QueryThread>(reinterpret_cast<void*>(
      GetProcAddress(GetModuleHandleW(L"ntdll.dll"), "NtQueryInformationThread")));
  const HANDLE thread = OpenThread(THREAD_QUERY_INFORMATION, FALSE, threadId);
  if (!thread) return "a thread that has ended";
  void* start = nullptr;
  const bool known = query && query(thread, kStartAddress, &start, sizeof(start), nullptr) == 0;
  CloseHandle(thread);
  HMODULE module = nullptr;
  char path[MAX_PATH] = "an unknown place";
  if (known && GetModuleHandleExA(GET_MODULE_HANDLE_EX_FLAG_FROM_ADDRESS |
                                      GET_MODULE_HANDLE_EX_FLAG_UNCHANGED_REFCOUNT,
                                  static_cast<const char*>(start), &module)) {
    GetModuleFileNameA(module, path, sizeof(path));
  }
  const char* name = std::strrchr(path, '\\');
  return name ? name + 1 : path;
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
  int64_t bytes = 0;
  for (DWORD i = 0; i < count && i < heaps.size(); ++i) {
    if (!HeapLock(heaps[i])) continue;
    PROCESS_HEAP_ENTRY entry{};
    while (HeapWalk(heaps[i], &entry)) {
      if (entry.wFlags & PROCESS_HEAP_ENTRY_BUSY) bytes += entry.cbData;
    }
    HeapUnlock(heaps[i]);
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

Census TakeCensus() {
  std::vector<DWORD> threads = ListThreads();
  return {std::ssize(threads), CountHandles(), HeapBytesInUse(), PrivateBytes(),
          std::move(threads)};
}

std::string DescribeNewThreads(const Census& baseline, const Census& now) {
  std::map<std::string, int> places;
  for (const DWORD thread : now.threadIds) {
    if (!std::ranges::count(baseline.threadIds, thread)) ++places[StartModule(thread)];
  }
  std::string text;
  for (const auto& [place, count] : places) {
    text += (text.empty() ? "" : ", ") + std::to_string(count) + " from " + place;
  }
  return text;
}

std::string Describe(const Census& census) {
  char text[128];
  std::snprintf(text, sizeof(text), "%lld threads, %lld handles, %.1f MB in heaps, %.1f MB private",
                static_cast<long long>(census.threads), static_cast<long long>(census.handles),
                census.heapBytes / 1048576.0, census.privateBytes / 1048576.0);
  return text;
}

}  // namespace zd::soak
