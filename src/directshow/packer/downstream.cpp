/*
 * Holds the receiver and the source objects in locked pointers, and takes its own reference before
 * it calls one. SetReceiver and SetSource raise changed_, on which an end with an origin waits in
 * WaitForReceiver. EndOfInput then repeats its call while the receiver is busy.
 */
#include "directshow/packer/downstream.h"

#include <vfwmsgs.h>

namespace zd {
namespace {

constexpr HRESULT kReceiverBusy = VFW_E_ENUM_OUT_OF_SYNC;
constexpr HRESULT kForeignOrigin = VFW_E_INVALID_DIRECTION;

}  // namespace

bool Downstream::SetReceiver(IUnknown* receiver, bool keepOpen) {
  if (IsEqualObject(receiver, Receiver().Get())) return false;
  // The old receiver is taken out before it is ended, so that no later call to Receiver() finds
  // it.
  const auto old = receiver_.Exchange(nullptr);
  if (old && !keepOpen) old->EndOfInput(nullptr, nullptr, 0);

  const auto attached = Query<IMReceiver_I>(receiver);
  if (!attached) return false;
  attached->FlushInput(nullptr, nullptr, FALSE);
  receiver_.Assign(attached);
  changed_.Set();
  return true;
}

void Downstream::SetSource(IUnknown* source, IUnknown* second, const wchar_t* name) {
  source_.Assign(source);
  second_.Assign(second);
  changed_.Set();
  std::scoped_lock lock(nameLock_);
  sourceName_ = Bstr(name);
}

void Downstream::Close() {
  SetReceiver(nullptr, false);
  second_.Reset();
  source_.Reset();
}

HRESULT Downstream::FlushInput(IUnknown* self, bool begin) {
  const auto receiver = Receiver();
  const auto source = source_.Get();
  return receiver ? receiver->FlushInput(nullptr, source ? source.Get() : self, begin) : S_OK;
}

HRESULT Downstream::EndOfInput(IUnknown* origin, IUnknown* self, uint32_t flag) {
  auto receiver = Receiver();
  Bstr name;
  if (origin) {
    RETURN_IF_FAILED(WaitForReceiver(origin, receiver));
    std::shared_lock lock(nameLock_);
    name = sourceName_;
  }
  RETURN_HR_IF_NULL(S_OK, receiver);

  const auto source = source_.Get();
  for (;; Sleep(1)) {
    const HRESULT result = receiver->EndOfInput(name.Get(), source ? source.Get() : self, flag);
    if (result != kReceiverBusy) return result;
    // The stop signal is looked at only after a busy answer, so even a stopped packer offers the
    // end once.
    RETURN_HR_IF(VFW_E_NOT_RUNNING, interruptions_.stop.IsSet());
  }
}

HRESULT Downstream::WaitForReceiver(IUnknown* origin, ComPtr<IMReceiver_I>& receiver) {
  // Several inputs may wait here, and one of them may reset the signal before another has seen it.
  constexpr DWORD kRecheckMilliseconds = 100;
  for (;;) {
    // The reset comes before the looks at both objects. A change made after them then leaves the
    // signal set and ends the wait at once; resetting later could wipe that change out.
    changed_.Reset();
    const auto second = second_.Get();
    RETURN_HR_IF(kForeignOrigin, second && !IsEqualObject(second.Get(), origin));
    receiver = Receiver();
    RETURN_HR_IF(S_OK, receiver);

    const WaitEnd end = interruptions_.WaitFor(changed_, kRecheckMilliseconds);
    RETURN_HR_IF(E_ABORT, end == WaitEnd::Flushed);
    RETURN_HR_IF(VFW_E_NOT_RUNNING, end == WaitEnd::Stopped);
    RETURN_HR_IF(E_UNEXPECTED, end == WaitEnd::Failed);
  }
}

}  // namespace zd
