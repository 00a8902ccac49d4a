// What the object that owns a sink filter hands the filter as its receiver. The filter holds its
// receiver by reference and the owner holds the filter, so the owner is reached through this link,
// whose references are its own and not the owner's.
#pragma once

#include "foundation/auto_obj_base.h"
#include "foundation/running_calls.h"
#include "interfaces/receiver.h"

namespace zd {

class OwnerLink : public AutoObjBase<IMReceiver_I> {
 public:
  explicit OwnerLink(IMReceiver_I& owner) : owner_(&owner) {}

  // The owner cuts the link before it is destroyed. On return no other thread is inside the owner
  // through the link, and later calls answer S_FALSE.
  void Cut();

  STDMETHODIMP Receive(BSTR input, IUnknown* source, IUnknown* frame) override;
  STDMETHODIMP EndOfInput(BSTR input, IUnknown* source, uint32_t flag) override;
  STDMETHODIMP FlushInput(BSTR input, IUnknown* source, BOOL begin) override;

 private:
  template <class Action>
  HRESULT Call(Action action);

  SlimLock lock_;
  IMReceiver_I* owner_;  // Under lock_; null once cut.
  RunningCalls calls_;
};

}  // namespace zd
