#include "platform/com/module.h"

#include <atomic>

extern "C" IMAGE_DOS_HEADER __ImageBase;

namespace zd {
namespace {

constinit std::atomic<int> lockCount = 0;

}  // namespace

HMODULE ThisModule() { return reinterpret_cast<HMODULE>(&__ImageBase); }

std::wstring ModulePath(HMODULE module) {
  for (std::wstring path(MAX_PATH, L'\0');; path.resize(path.size() * 2)) {
    const DWORD length = GetModuleFileNameW(module, path.data(), static_cast<DWORD>(path.size()));
    if (length < path.size()) return path.substr(0, length);
  }
}

void LockModule() { ++lockCount; }

void UnlockModule() { --lockCount; }

bool IsModuleLocked() { return lockCount != 0; }

}  // namespace zd
