/*
 * Holds one pin's connection: its peer and the agreed type. Joining and parting run under the
 * connection lock from the first check to the last hook, while the type has a lock of its own that
 * is held just for copying. An input pin is joined by the upstream pin through ReceiveConnection,
 * and may later change its type when a sample brings a new one.
 */
#include "directshow/filter_base/base_pin.h"

#include "platform/com/out.h"
#include "platform/com/scope_exit.h"

namespace zd {

HRESULT CBasePin::Disconnect() try {
  std::scoped_lock lock(connectionLock_);
  RETURN_HR_IF(S_FALSE, !IsConnected());
  RETURN_HR_IF(VFW_E_NOT_STOPPED, filter_.State() != State_Stopped);
  // The type is emptied and the peer dropped before OnDisconnected, so the heir hears of the empty
  // type first.
  SetConnection(nullptr, {});
  OnDisconnected();
  return S_OK;
}
CATCH_RETURN()

HRESULT CBasePin::ConnectedTo(IPin** pin) {
  RETURN_IF_FAILED(Peer().CopyTo(pin));
  // Judges by the pointer just handed out and not by a second look at the peer, which another
  // thread might have changed.
  return *pin ? S_OK : VFW_E_NOT_CONNECTED;
}

HRESULT CBasePin::ConnectionMediaType(AM_MEDIA_TYPE* type) {
  RETURN_HR_IF_NULL(E_POINTER, type);
  *type = {};
  RETURN_HR_IF(VFW_E_NOT_CONNECTED, !IsConnected());
  std::shared_lock lock(typeLock_);
  return CopyMediaType(type, &type_);
}

HRESULT CBasePin::QueryPinInfo(PIN_INFO* info) {
  RETURN_HR_IF_NULL(E_POINTER, info);
  info->dir = direction_;
  CopyName(name_, info->achName);
  return ComPtr<IBaseFilter>(&filter_).CopyTo(&info->pFilter);
}

HRESULT CBasePin::QueryDirection(PIN_DIRECTION* direction) {
  RETURN_HR_IF_NULL(E_POINTER, direction);
  *direction = direction_;
  return S_OK;
}

HRESULT CBasePin::QueryId(LPWSTR* id) { return CopyToTaskMemory(name_, id); }

HRESULT CBasePin::QueryAccept(const AM_MEDIA_TYPE* type) try {
  RETURN_HR_IF_NULL(E_POINTER, type);
  return Accepts(*type) ? S_OK : S_FALSE;
}
CATCH_RETURN()

HRESULT CBasePin::EnumMediaTypes(IEnumMediaTypes** types) try {
  return MakeMediaTypeEnumerator(OfferedTypes()).CopyTo(types);
}
CATCH_RETURN()

MediaType CBasePin::Type() const {
  std::shared_lock lock(typeLock_);
  return type_;
}

MediaTypeList CBasePin::OfferedTypes() {
  const MediaType type = Type();
  return type.IsEmpty() ? MediaTypeList() : MediaTypeList{type};
}

HRESULT CBasePin::CheckConnectable(IPin& peer) const {
  // Starts as this pin's own direction, which would be refused, so the peer has to report the
  // opposite one to pass.
  PIN_DIRECTION direction = direction_;
  RETURN_HR_IF(VFW_E_INVALID_DIRECTION,
               FAILED(peer.QueryDirection(&direction)) || direction == direction_);
  RETURN_HR_IF(VFW_E_NOT_STOPPED, filter_.State() != State_Stopped);
  return IsConnected() ? VFW_E_ALREADY_CONNECTED : S_OK;
}

void CBasePin::SetConnection(IPin* peer, const MediaType& type) {
  // The type goes in before the peer, so a thread that finds this pin newly connected also finds
  // its type.
  SetMediaType(type);
  peer_.Assign(peer);
}

void CBasePin::SetMediaType(const MediaType& type) {
  {
    std::scoped_lock lock(typeLock_);
    type_ = type;
  }
  // Called after the type lock is released, because the hook may call Type(), which takes that
  // lock again.
  OnTypeChanged(type);
}

HRESULT CInputPin::ReceiveConnection(IPin* connector, const AM_MEDIA_TYPE* type) try {
  RETURN_HR_IF(E_POINTER, !connector || !type);
  std::scoped_lock lock(ConnectionLock());
  RETURN_IF_FAILED(CheckConnectable(*connector));
  RETURN_HR_IF(VFW_E_TYPE_NOT_ACCEPTED, !Accepts(*type));

  SetConnection(connector, *type);
  // Takes the connection back if OnConnected fails or throws, and does so while the connection
  // lock is still held.
  auto undo = OnScopeExit([&] { SetConnection(nullptr, {}); });
  RETURN_IF_FAILED(OnConnected());
  undo.Dismiss();
  return S_OK;
}
CATCH_RETURN()

HRESULT CInputPin::ReceiveMultiple(IMediaSample** samples, LONG count, LONG* processed) {
  RETURN_HR_IF_NULL(E_POINTER, samples);
  RETURN_HR_IF(E_INVALIDARG, count < 1);
  HRESULT result = S_OK;
  // Counts the sample that ended the loop too: if the third of five gives S_FALSE, 3 is reported
  // along with S_FALSE.
  LONG calls = 0;
  while (result == S_OK && calls < count) result = Receive(samples[calls++]);
  SetOptional(processed, calls);
  return result;
}

HRESULT CInputPin::FollowSampleType(IMediaSample& sample) {
  AM_MEDIA_TYPE* attached = nullptr;
  RETURN_HR_IF(S_OK, sample.GetMediaType(&attached) != S_OK || !attached);
  // Takes over the type that the sample allocated, so it is freed on every way out, also when it
  // is refused.
  const MediaType type = MediaType::Adopt(attached);
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, !Accepts(type));
  SetMediaType(type);
  return S_OK;
}

}  // namespace zd
