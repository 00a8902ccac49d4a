#include "framework/live_source.h"

#include "foundation/sdk_service.h"

namespace zd {

LiveSource::LiveSource()
    : IMSourceImpl(GetPropsNode()),
      IMDevice_I_Impl(static_cast<IZDFormat&>(*this)),
      CProxyIMEvents_VB2(*this, GetPropsNode()) {}

HRESULT LiveSource::FinalConstruct() {
  // Here rather than on a driver's thread, which may be in no apartment.
  GetSdkServiceObject();
  ResetEventSettings();
  return S_OK;
}

HRESULT LiveSource::OnReaderOpened() {
  std::scoped_lock lock(ObjectLock());
  return State() == ObjectState::Capturing ? S_FALSE : StartObject(nullptr);
}

HRESULT LiveSource::OnReaderRemoved(size_t readersLeft) {
  RETURN_HR_IF(S_FALSE, readersLeft > 0);
  std::scoped_lock lock(ObjectLock());
  // Another client may have opened a reader since, and found the device running.
  RETURN_HR_IF(S_FALSE, HasReaders());
  const HRESULT closed = CloseObject();
  // So may a request that came as the close began, and it now waits for a frame.
  if (HasReaders()) StartOnRead();
  return closed;
}

}  // namespace zd
