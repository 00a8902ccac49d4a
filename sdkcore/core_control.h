// The service object's side that only tests use.
#pragma once

#include "sdkcore/control.h"

namespace zd::core {

class CoreControl : public ISdkCoreControl {
 public:
  STDMETHODIMP Reset() override;
  STDMETHODIMP SetFault(CoreCall call, CoreFault fault) override;
  STDMETHODIMP WithholdInterface(REFIID id, BOOL withheld) override;
  STDMETHODIMP GuardPictures(BOOL guarded) override;
  STDMETHODIMP GetCounts(CoreCounts* counts) override;
  STDMETHODIMP SetOwnerProcessId(IUnknown* frame, uint32_t processId) override;
  STDMETHODIMP GetNamedObject(IUnknown* frame, BSTR name, IUnknown** object) override;
  STDMETHODIMP SeedSettings(BSTR keyPath, BSTR text) override;
  STDMETHODIMP GetSave(uint32_t index, BSTR* keyPath, BSTR* text) override;
};

}  // namespace zd::core
