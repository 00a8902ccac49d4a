// The sink filter's way to its receiver.
#pragma once

#include "foundation/locked_ptr.h"
#include "foundation/running_calls.h"
#include "interfaces/receiver.h"

namespace zd {

// The receiver owns the filter, so the link holds no reference, not even during a call: that could
// be the last one, and a streaming thread cannot take its own graph apart. Replacing a receiver
// waits for the calls instead. No call is made under the lock; without a receiver each answers
// S_FALSE.
class ReceiverLink {
 public:
  // What a notice names as its source.
  enum class Origin { None, Source, SourceOrFilter };

  explicit ReceiverLink(IUnknown* filter) : filter_(filter) {}

  // A receiver that is replaced is flushed and ended.
  void Set(IUnknown* receiver, IUnknown* source, bool allowDefault);
  bool IsSet() const { return Current().receiver != nullptr; }

  // Does nothing when there is a receiver, or a default one is not allowed.
  HRESULT CreateDefaultReceiver();
  void CloseDefaultReceiver();

  HRESULT Receive(BSTR input, IFrameBuffer& frame);
  HRESULT EndOfInput(BSTR input, Origin origin);
  HRESULT FlushInput(BSTR input, bool begin);

 private:
  struct Link {
    IMReceiver_I* receiver = nullptr;
    IUnknown* source = nullptr;
    bool allowDefault = false;
  };

  Link Current() const;
  Link Replace(Link link);
  template <class Action>
  HRESULT Call(Origin origin, Action action);

  IUnknown* const filter_;
  mutable SlimLock lock_;
  Link link_;
  RunningCalls calls_;
  LockedPtr<IMReceiver_I> defaultReceiver_;
};

}  // namespace zd
