/*
 * Passes frames and notices to the current receiver, which can be replaced while calls are
 * running. Each call registers first and then works on its own copy of the link, so whoever swaps
 * the link and then waits knows that calls with the old one have ended. A default receiver is also
 * remembered apart, so that it can be closed after it has been replaced.
 */
#include "directshow/sink/receiver_link.h"

#include "foundation/activation_scope.h"
#include "framework/object_props.h"
#include "interfaces/core_objects.h"

namespace zd {

ReceiverLink::Link ReceiverLink::Current() const {
  std::shared_lock lock(lock_);
  return link_;
}

ReceiverLink::Link ReceiverLink::Replace(Link link) {
  std::scoped_lock lock(lock_);
  // The old link goes back to the caller, so its references are not released under the lock.
  return std::exchange(link_, link);
}

void ReceiverLink::Set(IUnknown* receiver, IUnknown* source, bool allowDefault) {
  const Link link{Query<IMReceiver_I>(receiver), source, allowDefault};
  const Link old = Replace(link);
  const bool replaced = old.receiver && old.receiver != link.receiver;
  if (replaced) {
    // This also releases the calls that wait inside it.
    old.receiver->FlushInput(nullptr, nullptr, FALSE);
    old.receiver->EndOfInput(nullptr, nullptr, 0);
  }
  // A changed source is waited for too, since running calls may still name the old one.
  if (replaced || (old.source && old.source != source)) calls_.WaitForOthers();
}

HRESULT ReceiverLink::CreateDefaultReceiver() {
  Link link = Current();
  RETURN_HR_IF(S_OK, link.receiver || !link.allowDefault);

  ActivationScope manifest;
  manifest.ActivateModuleManifest();
  ComPtr<IMReceiver_I> receiver;
  RETURN_IF_FAILED(CoCreate(CLSID_DefaultReceiver, receiver, CLSCTX_ALL));
  CopyObjectProps(filter_, receiver.Get());
  const auto control = receiver.As<IDefaultReceiver>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, control);
  RETURN_IF_FAILED(control->Open(0));

  // Reached only once the receiver is open, so a failure above leaves the link as it was.
  defaultReceiver_.Assign(receiver);
  link.receiver = receiver;
  Replace(link);
  return S_OK;
}

void ReceiverLink::CloseDefaultReceiver() {
  const auto receiver = defaultReceiver_.Exchange(nullptr);
  if (!receiver) return;
  // Another receiver may have taken its place, and that one must stay.
  if (Link link = Current(); receiver == link.receiver) {
    link.receiver = nullptr;
    Replace(std::move(link));
    // No other call may still be inside the receiver when it is closed.
    calls_.WaitForOthers();
  }
  receiver.As<IDefaultReceiver>()->Close();
}

template <class Action>
HRESULT ReceiverLink::Call(Origin origin, Action action) {
  const RunningCalls::Scope call(calls_);
  const Link link = Current();
  RETURN_HR_IF_NULL(S_FALSE, link.receiver);
  IUnknown* source = origin == Origin::None ? nullptr : link.source.Get();
  // Without a source, SourceOrFilter names the filter, while Source passes null.
  return action(*link.receiver, !source && origin == Origin::SourceOrFilter ? filter_ : source);
}

HRESULT ReceiverLink::Receive(BSTR input, IFrameBuffer& frame) {
  return Call(Origin::SourceOrFilter, [&](IMReceiver_I& receiver, IUnknown* source) {
    return receiver.Receive(input, source, &frame);
  });
}

HRESULT ReceiverLink::EndOfInput(BSTR input, Origin origin) {
  return Call(origin, [&](IMReceiver_I& receiver, IUnknown* source) {
    return receiver.EndOfInput(input, source, 0);
  });
}

HRESULT ReceiverLink::FlushInput(BSTR input, bool begin) {
  return Call(Origin::SourceOrFilter, [&](IMReceiver_I& receiver, IUnknown* source) {
    return receiver.FlushInput(input, source, begin);
  });
}

}  // namespace zd
