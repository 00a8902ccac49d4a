// The binary this code is linked into: its handle, its path and the count that keeps it loaded.
#pragma once

#include "platform/com/result.h"

#include <string>

namespace zd {

HMODULE ThisModule();

// The full path of a loaded module; null stands for the host executable.
std::wstring ModulePath(HMODULE module);

void LockModule();
void UnlockModule();
bool IsModuleLocked();

// Keeps DllCanUnloadNow at S_FALSE while it lives.
class ModuleLock {
 public:
  ModuleLock() { LockModule(); }
  ModuleLock(const ModuleLock&) = delete;
  ModuleLock& operator=(const ModuleLock&) = delete;
  ~ModuleLock() { UnlockModule(); }
};

}  // namespace zd
