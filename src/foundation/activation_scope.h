// Activates a side-by-side manifest on this thread, so that outside COM objects are found through
// it when they are not registered.
#pragma once

#include "platform/com/result.h"

#include <string>

namespace zd {

class ActivationScope {
 public:
  ActivationScope() = default;
  ActivationScope(const ActivationScope&) = delete;
  ActivationScope& operator=(const ActivationScope&) = delete;
  ~ActivationScope();

  // Without a path, the manifest beside the host executable. S_FALSE when one is active already.
  HRESULT ActivateModuleManifest(std::wstring path = {});

 private:
  HANDLE context_ = nullptr;
  ULONG_PTR cookie_ = 0;
};

}  // namespace zd
