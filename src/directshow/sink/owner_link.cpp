/*
 * Passes receiver calls on to the owner until the link is cut. A call registers before it reads
 * the owner, and Cut clears the owner before it waits, so a call that still saw the owner is
 * waited for.
 */
#include "directshow/sink/owner_link.h"

namespace zd {

void OwnerLink::Cut() {
  {
    std::scoped_lock lock(lock_);
    owner_ = nullptr;
  }
  // Waits without the lock, as a registered call may still need it to read the owner.
  calls_.WaitForOthers();
}

template <class Action>
HRESULT OwnerLink::Call(Action action) {
  const RunningCalls::Scope call(calls_);
  IMReceiver_I* owner = nullptr;
  {
    std::shared_lock lock(lock_);
    owner = owner_;
  }
  RETURN_HR_IF_NULL(S_FALSE, owner);
  return action(*owner);
}

HRESULT OwnerLink::Receive(BSTR input, IUnknown* source, IUnknown* frame) {
  return Call([&](IMReceiver_I& owner) { return owner.Receive(input, source, frame); });
}

HRESULT OwnerLink::EndOfInput(BSTR input, IUnknown* source, uint32_t flag) {
  return Call([&](IMReceiver_I& owner) { return owner.EndOfInput(input, source, flag); });
}

HRESULT OwnerLink::FlushInput(BSTR input, IUnknown* source, BOOL begin) {
  return Call([&](IMReceiver_I& owner) { return owner.FlushInput(input, source, begin); });
}

}  // namespace zd
