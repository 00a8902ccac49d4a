// A live source over a capture card: it adds IMObject_I, the object's states and its receiver.
//
//   class CCoThing : public CardSource {
//    public:
//     using Interfaces = CardSourceInterfaces<>;
//     CCoThing() : CardSource(L"thing") {}
//     ...the methods of IZDDevice, StartCard, StopCard, SelectDevice, OnPropsChanged,
//     FormatHooks...
//   };
#pragma once

#include "framework/live_source.h"
#include "platform/com/bstr.h"

namespace zd {

template <class... More>
using CardSourceInterfaces = LiveSourceInterfaces<IConnectionPointContainer, More...>;

class CardSource : public LiveSource, public IMObject_I {
 public:
  // A class that declares its own must stop the capture too.
  void FinalRelease() { StopCapture(); }

  // E_UNEXPECTED until the configuration has kVideoDeviceName. While capturing it only replaces
  // the receiver.
  STDMETHODIMP StartObject(IUnknown* receiver) override;
  STDMETHODIMP CloseObject() override;
  STDMETHODIMP SetObjectReceiver(IUnknown* receiver, BOOL keepOpen) override;
  STDMETHODIMP GetObjectProps(VideoProps* video, AudioProps* audio) override;

  // For a class to replace.
  STDMETHODIMP GetObjectState(ObjectState*, IUnknown**) override { return E_NOTIMPL; }
  STDMETHODIMP GetInnerObject(BSTR, IUnknown**) override { return E_NOINTERFACE; }

  HRESULT StartOnRead() override;

 protected:
  // The name under which the receiver is told of this source's input.
  explicit CardSource(const wchar_t* inputName) : inputName_(inputName) {}
  ~CardSource() = default;

  // Both hooks run under the object lock.

  // Starts the current card, which is not capturing. Frames may arrive before this returns, while
  // the state is not yet Capturing.
  virtual HRESULT StartCard() = 0;
  // Stops the card, which may not be capturing, and may wait for its thread: no put and no event
  // holds that thread up meanwhile.
  virtual void StopCard() = 0;

  // Unless capturing: accepts events, starts the card and becomes Capturing.
  HRESULT StartCapture();
  // Becomes Stopped, ends the receiver's input, refuses events and stops the card.
  void StopCapture();

 private:
  const Bstr inputName_;
};

}  // namespace zd
