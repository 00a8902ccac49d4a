// What every pin does alike: its name, its peer and the type they agreed on. A pin is a ComPart of
// its filter, so that it cannot outlive it:
//
//   ComPart<VideoPin> video_{static_cast<IBaseFilter*>(this), *this};
#pragma once

#include "directshow/filter_base/base_filter.h"

namespace zd {

class CBasePin : public ComObjectRoot, public IPin, public IQualityControl {
 public:
  STDMETHODIMP Disconnect() override;
  STDMETHODIMP ConnectedTo(IPin** pin) override;
  STDMETHODIMP ConnectionMediaType(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP QueryPinInfo(PIN_INFO* info) override;
  STDMETHODIMP QueryDirection(PIN_DIRECTION* direction) override;
  STDMETHODIMP QueryId(LPWSTR* id) override;
  STDMETHODIMP QueryAccept(const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP EnumMediaTypes(IEnumMediaTypes** types) override;
  STDMETHODIMP QueryInternalConnections(IPin**, ULONG*) override { return E_NOTIMPL; }

  STDMETHODIMP Notify(IBaseFilter*, Quality) override { return E_NOTIMPL; }
  STDMETHODIMP SetSink(IQualityControl*) override { return S_OK; }

  const std::wstring& Name() const { return name_; }
  ComPtr<IPin> Peer() const { return peer_.Get(); }
  bool IsConnected() const { return static_cast<bool>(Peer()); }
  // Empty while not connected.
  MediaType Type() const;

 protected:
  CBasePin(CBaseFilter& filter, std::wstring name, PIN_DIRECTION direction)
      : filter_(filter), name_(std::move(name)), direction_(direction) {}
  ~CBasePin() = default;

  // Accepts, OnTypeChanged, OnConnected and OnDisconnected may run under the connection lock of
  // this pin, so they must not connect or part a pin. No other hook is called under a lock of this
  // class.
  virtual bool Accepts(const AM_MEDIA_TYPE& type) = 0;
  // By default the type of the connection, if there is one.
  virtual MediaTypeList OfferedTypes();
  // After every change of Type(), also to the empty one.
  virtual void OnTypeChanged(const MediaType&) {}
  // A failure undoes the connection.
  virtual HRESULT OnConnected() { return S_OK; }
  // The peer is gone already.
  virtual void OnDisconnected() {}

  CBaseFilter& Filter() const { return filter_; }
  SlimLock& ConnectionLock() { return connectionLock_; }
  // Whether this pin could be joined to that one now.
  HRESULT CheckConnectable(IPin& peer) const;
  void SetConnection(IPin* peer, const MediaType& type);
  void SetMediaType(const MediaType& type);

 private:
  CBaseFilter& filter_;
  const std::wstring name_;
  const PIN_DIRECTION direction_;
  LockedPtr<IPin> peer_;
  // Held from the checks of a connection to its end, and around a parting, so that two upstream
  // pins cannot both pass the checks and be joined at once.
  SlimLock connectionLock_;
  mutable SlimLock typeLock_;
  MediaType type_;
};

// An heir adds the notices of the stream, the allocator and Receive.
class CInputPin : public CBasePin, public IMemInputPin {
 public:
  using Interfaces = InterfaceMap<IPin, IQualityControl, IMemInputPin>;

  STDMETHODIMP Connect(IPin*, const AM_MEDIA_TYPE*) override { return E_NOTIMPL; }
  STDMETHODIMP ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) override;

  STDMETHODIMP GetAllocatorRequirements(ALLOCATOR_PROPERTIES*) override { return E_NOTIMPL; }
  STDMETHODIMP ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) override;
  STDMETHODIMP ReceiveCanBlock() override { return S_OK; }

 protected:
  CInputPin(CBaseFilter& filter, std::wstring name)
      : CBasePin(filter, std::move(name), PINDIR_INPUT) {}
  ~CInputPin() = default;

  // Takes on the type that a sample carries, if it carries one.
  HRESULT FollowSampleType(IMediaSample& sample);
};

}  // namespace zd
