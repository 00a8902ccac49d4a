#include "tests/soak/census.h"

#include "platform/com/handle.h"
#include "platform/com/scope_exit.h"

#include <tlhelp32.h>
#include <winternl.h>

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

std::wstring KindOf(HANDLE handle) {
  alignas(8) std::byte buffer[512];
  ULONG length = 0;
  if (NtQueryObject(handle, ObjectTypeInformation, buffer, sizeof(buffer), &length) != 0) {
    return L"?";
  }
  const auto& type = *reinterpret_cast<const PUBLIC_OBJECT_TYPE_INFORMATION*>(buffer);
  return std::wstring(type.TypeName.Buffer, type.TypeName.Length / sizeof(wchar_t));
}

std::wstring NameOf(HANDLE handle) {
  alignas(8) std::byte buffer[2048];
  ULONG length = 0;
  if (NtQueryObject(handle, ObjectNameInformation, buffer, sizeof(buffer), &length) != 0) return {};
  const auto& name = *reinterpret_cast<const UNICODE_STRING*>(buffer);
  return std::wstring(name.Buffer, name.Length / sizeof(wchar_t));
}

// Under Wine the system's device enumerator keeps these keys open for every moniker that it hands
// out or parses: the device's own key, the enumerator's cache of the user's devices, and the root
// of the 32-bit classes. The filter graph's search for filters to put between two pins keeps the
// keys of the classes that it has looked at. We reach devices and filters only through these and
// never keep such keys ourselves. A key that has no name any more was deleted while it was open:
// that of a device unplugged since.
constexpr std::wstring_view kEnumeratorKeys[] = {L"\\Software\\Classes\\Wow6432Node",
                                                 L"\\Software\\Microsoft\\ActiveMovie\\devenum",
                                                 L"\\Software\\Classes\\CLSID\\"};

bool IsEnumeratorKey(const HandleRecord& handle) {
  return handle.kind == L"Key" &&
         (handle.name.empty() || std::ranges::any_of(kEnumeratorKeys, [&](std::wstring_view part) {
            return handle.name.find(part) != std::wstring::npos;
          }));
}

// The system's local calls go over pipes of this folder.
constexpr std::wstring_view kSystemConnectionFolder = L"\\Device\\NamedPipe\\lrpc\\";

bool IsSystemConnection(const HandleRecord& handle) {
  return handle.kind == L"File" && handle.name.starts_with(kSystemConnectionFolder);
}

// Wine answers 0 for the count of handles, so each possible value is asked after instead. Handle
// values are multiples of four, handed out from the lowest free one up.
constexpr uintptr_t kHighestHandle = 0x40000;
constexpr uintptr_t kHandleStep = 4;

bool IsOpen(uintptr_t value) {
  DWORD flags = 0;
  return GetHandleInformation(reinterpret_cast<HANDLE>(value), &flags);
}

HandleRecord RecordOf(uintptr_t value) {
  const auto handle = reinterpret_cast<HANDLE>(value);
  return {KindOf(handle), NameOf(handle)};
}

void CountHandles(Census& census) {
  for (uintptr_t value = kHandleStep; value <= kHighestHandle; value += kHandleStep) {
    if (!IsOpen(value)) continue;
    HandleRecord handle = RecordOf(value);
    if (IsEnumeratorKey(handle)) {
      ++census.enumeratorKeys;
      continue;
    }
    if (IsSystemConnection(handle)) {
      ++census.systemConnections;
      continue;
    }
    ++census.handles;
    ++census.kinds[handle.kind];
    if (handle.kind != L"Event") census.open.emplace(value, std::move(handle));
  }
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

// The heaps are measured before the census keeps its records of the handles.
Census TakeCensus() {
  Census census{.threads = CountThreads(), .heapBytes = HeapBytesInUse()};
  CountHandles(census);
  census.privateBytes = PrivateBytes();
  return census;
}

std::string Describe(const Census& census) {
  char text[200];
  std::snprintf(text, sizeof(text),
                "%lld threads, %lld handles, %lld of the device enumerator and %lld connections of "
                "the system's, %.1f MB in heaps, %.1f MB private",
                static_cast<long long>(census.threads), static_cast<long long>(census.handles),
                static_cast<long long>(census.enumeratorKeys),
                static_cast<long long>(census.systemConnections), census.heapBytes / 1048576.0,
                census.privateBytes / 1048576.0);
  return text;
}

std::string DescribeHandleChange(const Census& before, const Census& after) {
  Census::Kinds change = after.kinds;
  for (const auto& [kind, count] : before.kinds) change[kind] -= count;
  std::string text;
  for (const auto& [kind, count] : change) {
    if (count == 0) continue;
    if (!text.empty()) text += ", ";
    text += (count > 0 ? "+" : "") + std::to_string(count) + " " +
            std::string(kind.begin(), kind.end());
  }
  return text.empty() ? "no change" : text;
}

HandleRecords NewHandles(const Census& before, const Census& after) {
  HandleRecords fresh;
  for (const auto& [value, handle] : after.open) {
    const auto old = before.open.find(value);
    if (handle.kind != L"Event" && (old == before.open.end() || old->second != handle)) {
      fresh.emplace(value, handle);
    }
  }
  return fresh;
}

std::string Describe(const HandleRecord& handle) {
  const std::wstring text = handle.kind + (handle.name.empty() ? L"" : L" " + handle.name);
  std::string narrow;
  for (const wchar_t c : text) narrow += c < 0x80 ? static_cast<char>(c) : '?';
  return narrow;
}

HandleWatch::HandleWatch(Moment moment) : moment_(std::move(moment)) {
  thread_ = Thread([this] { Watch(); });
}

void HandleWatch::Stop() {
  watching_ = false;
  thread_.Join();
}

std::optional<std::string> HandleWatch::OpenedDuring(uintptr_t value,
                                                     const HandleRecord& handle) const {
  std::scoped_lock lock(lock_);
  const auto found = seen_.find(value);
  if (found == seen_.end() || found->second.handle.kind != handle.kind) return std::nullopt;
  if (handle.kind != L"Event" && found->second.handle != handle) return std::nullopt;
  return found->second.moment;
}

// Only the values up to a little above the highest open one are asked after, so that a look takes
// a few thousand calls and not the whole range.
void HandleWatch::Watch() {
  constexpr uintptr_t kMargin = 0x1000;
  constexpr DWORD kPauseMilliseconds = 100;
  uintptr_t highest = kHighestHandle;
  // A handle that a look finds new was opened after the look before began.
  std::string before = moment_();
  while (watching_) {
    const std::string started = moment_();
    const uintptr_t bound = std::min(kHighestHandle, highest + kMargin);
    highest = 0;
    for (uintptr_t value = kHandleStep; value <= bound; value += kHandleStep) {
      if (!IsOpen(value)) {
        std::scoped_lock lock(lock_);
        seen_.erase(value);
        continue;
      }
      highest = value;
      // A value is handed out again as soon as it is free. Events are the most and are not
      // reported, so only their kind is compared.
      const std::wstring kind = KindOf(reinterpret_cast<HANDLE>(value));
      HandleRecord handle{kind, kind == L"Event" ? L"" : NameOf(reinterpret_cast<HANDLE>(value))};
      {
        std::scoped_lock lock(lock_);
        const auto known = seen_.find(value);
        if (known != seen_.end() && known->second.handle.kind == kind &&
            (kind == L"Event" || known->second.handle == handle)) {
          continue;
        }
        seen_.erase(value);
      }
      const std::string now = moment_();
      std::string moment = now == before ? now : before + ", or " + now;
      std::scoped_lock lock(lock_);
      seen_.emplace(value, Sighting{std::move(handle), std::move(moment)});
    }
    before = started;
    Sleep(kPauseMilliseconds);
  }
}

}  // namespace zd::soak
