#include "framework/local_frame.h"

#include "foundation/sdk_service.h"

namespace zd {

bool IsFrameFromThisProcess(IUnknown* frame) {
  const auto internal = Query<IMFrame_I>(frame);
  uint32_t owner = 0;
  return internal && SUCCEEDED(internal->GetOwnerProcessId(&owner)) &&
         owner == GetCurrentProcessId();
}

void NotifyFrameTaken(IUnknown* frame) {
  if (const auto internal = Query<IMFrame_I>(frame)) internal->NotifyFrameTaken();
}

HRESULT GetLocalFrame(IUnknown* frame, ComPtr<IFrameBuffer>& local) {
  RETURN_HR_IF_NULL(E_NOINTERFACE, Query<IMFrame_I>(frame));
  ComPtr<IUnknown> chosen = frame;
  if (!IsFrameFromThisProcess(frame)) {
    ISdkService* service = GetSdkServiceObject();
    RETURN_HR_IF_NULL(E_UNEXPECTED, service);
    RETURN_IF_FAILED(service->CopyForOutput(frame, chosen.Put(), 0));
  }
  local = chosen.As<IFrameBuffer>();
  return local ? S_OK : E_NOINTERFACE;
}

}  // namespace zd
