// The client's receiver behind the packer. It hears of flushes and ends; frames go to the readers.
#pragma once

#include "directshow/packer/interruptions.h"
#include "foundation/locked_ptr.h"
#include "interfaces/receiver.h"
#include "platform/com/bstr.h"

namespace zd {

// The receiver is never called under a lock.
class Downstream {
 public:
  explicit Downstream(const Interruptions& interruptions) : interruptions_(interruptions) {}

  // Whether a new receiver is now attached.
  bool SetReceiver(IUnknown* receiver, bool keepOpen);
  ComPtr<IMReceiver_I> Receiver() const { return receiver_.Get(); }
  void SetSource(IUnknown* source, IUnknown* second, const wchar_t* name);
  // Ends the receiver's input and lets go of all objects.
  void Close();

  // `self` is named as the source unless one was set.
  HRESULT FlushInput(IUnknown* self, bool begin);
  // An end that names its origin waits until there is a receiver to hear it.
  HRESULT EndOfInput(IUnknown* origin, IUnknown* self, uint32_t flag);

 private:
  HRESULT WaitForReceiver(IUnknown* origin, ComPtr<IMReceiver_I>& receiver);

  const Interruptions& interruptions_;
  LockedPtr<IMReceiver_I> receiver_;
  LockedPtr<IUnknown> source_;
  LockedPtr<IUnknown> second_;
  Signal changed_;  // Of the receiver or the second object.

  SlimLock nameLock_;
  Bstr sourceName_{L"MPacker"};
};

}  // namespace zd
