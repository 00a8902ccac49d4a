// The exports of the built ZDDevice_I.dll, which lies beside the test programs.
#pragma once

#include "platform/com/result.h"

namespace zd::test {

inline HMODULE DeviceModule() {
  static const HMODULE module = LoadLibraryW(L"ZDDevice_I.dll");
  return module;
}

template <class... Arguments>
HRESULT CallExport(const char* name, Arguments... arguments) {
  auto* const address = reinterpret_cast<void*>(GetProcAddress(DeviceModule(), name));
  RETURN_LAST_ERROR_IF(!address);
  return reinterpret_cast<HRESULT(WINAPI*)(Arguments...)>(address)(arguments...);
}

inline bool ModuleCanUnload() { return CallExport("DllCanUnloadNow") == S_OK; }

}  // namespace zd::test
