/*
 * Drives a capture card through the states Stopped, Capturing and Closed, under the object lock.
 * StartObject and StartOnRead both lead to StartCapture, and CloseObject to StopCapture. The
 * public methods call these with the lock held, so it must allow the same thread to enter again.
 */
#include "framework/card_source.h"

namespace zd {

HRESULT CardSource::StartObject(IUnknown* receiver) try {
  std::scoped_lock lock(ObjectLock());
  RETURN_HR_IF(E_UNEXPECTED, !Configuration().HasAttribute(kVideoDeviceName));
  if (!IsStarted()) SetState(ObjectState::Stopped);
  // Stored before the start, because frames may arrive while StartCard still runs.
  StoreReceiver(receiver);
  return StartCapture();
}
CATCH_RETURN()

HRESULT CardSource::CloseObject() try {
  std::scoped_lock lock(ObjectLock());
  StopCapture();
  SetState(ObjectState::Closed);
  StoreReceiver(nullptr);
  return S_OK;
}
CATCH_RETURN()

HRESULT CardSource::SetObjectReceiver(IUnknown* receiver, BOOL) {
  std::scoped_lock lock(ObjectLock());
  StoreReceiver(receiver);
  return S_OK;
}

HRESULT CardSource::GetObjectProps(VideoProps* video, AudioProps* audio) {
  return GetDeviceListFormat(video, audio);
}

// A request on a running source does not wait for the lock.
HRESULT CardSource::StartOnRead() { return IsStarted() ? S_OK : StartCapture(); }

HRESULT CardSource::StartCapture() {
  std::scoped_lock lock(ObjectLock());
  // Tested again under the lock, since StartOnRead looks without it.
  RETURN_HR_IF(S_OK, IsStarted());
  RestartEventQueue();
  auto undo = OnScopeExit([this] { StopEventQueue(); });
  RETURN_IF_FAILED(StartCard());
  undo.Dismiss();
  SetState(ObjectState::Capturing);
  return S_OK;
}

void CardSource::StopCapture() {
  std::scoped_lock lock(ObjectLock());
  // Held until the card has stopped, as the local lives to the end of the method.
  const auto released = ReleaseProducer();
  SetState(ObjectState::Stopped);
  if (const auto receiver = Receiver()) {
    receiver->FlushInput(inputName_.Get(), GetDeviceInterface(), FALSE);
    receiver->EndOfInput(inputName_.Get(), GetDeviceInterface(), 0);
  }
  StopEventQueue();
  StopCard();
}

}  // namespace zd
