// The sink filter's way to its receiver.
#pragma once

#include "foundation/locked_ptr.h"
#include "foundation/running_calls.h"
#include "interfaces/receiver.h"

namespace zd {

// The receiver and the source are held by reference, as any caller may let its own go first. An
// owner of the filter links itself through an OwnerLink, so that it holds the filter without a
// cycle. A call holds its own reference; replacing a receiver waits for the calls too. No call is
// made under the lock; without a receiver each answers S_FALSE.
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
    ComPtr<IMReceiver_I> receiver;
    ComPtr<IUnknown> source;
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
