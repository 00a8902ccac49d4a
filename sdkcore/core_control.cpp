#include "sdkcore/core_control.h"

#include "platform/com/bstr.h"
#include "sdkcore/core.h"
#include "sdkcore/frame.h"

namespace zd::core {

HRESULT CoreControl::Reset() {
  TheCore().faults.Reset();
  TheCore().settings.Reset();
  return GuardPictures(FALSE);
}

HRESULT CoreControl::SetFault(CoreCall call, CoreFault fault) {
  return TheCore().faults.Set(call, fault);
}

HRESULT CoreControl::WithholdInterface(REFIID id, BOOL withheld) {
  return TheCore().faults.Withhold(id, withheld);
}

HRESULT CoreControl::GuardPictures(BOOL guarded) {
  TheCore().pictures.SetGuarded(guarded);
  return S_OK;
}

HRESULT CoreControl::GetCounts(CoreCounts* counts) {
  RETURN_HR_IF_NULL(E_POINTER, counts);
  const Core& core = TheCore();
  *counts = {.liveFrames = core.liveFrames,
             .pictureBlocksAllocated = core.pictures.BlocksAllocated(),
             .audioBlocksAllocated = core.audio.BlocksAllocated(),
             .pictureCopies = core.pictureCopies,
             .framesTaken = core.framesTaken};
  return S_OK;
}

HRESULT CoreControl::SetOwnerProcessId(IUnknown* frame, uint32_t processId) {
  const ComPtr<Frame> own = Frame::Behind(frame);
  RETURN_HR_IF_NULL(E_INVALIDARG, own);
  own->SetOwnerProcessId(processId);
  return S_OK;
}

HRESULT CoreControl::GetNamedObject(IUnknown* frame, BSTR name, IUnknown** object) try {
  const ComPtr<Frame> own = Frame::Behind(frame);
  RETURN_HR_IF_NULL(E_INVALIDARG, own);
  const FrameContent content = own->Content();
  const ComPtr<IUnknown>* found = content.objects.Lookup(TextView(name));
  return (found ? *found : nullptr).CopyTo(object);
}
CATCH_RETURN()

HRESULT CoreControl::SeedSettings(BSTR keyPath, BSTR text) try {
  TheCore().settings.Seed({std::wstring(TextView(keyPath)), std::wstring(TextView(text))});
  return S_OK;
}
CATCH_RETURN()

HRESULT CoreControl::GetSave(uint32_t index, BSTR* keyPath, BSTR* text) try {
  const auto save = TheCore().settings.RecordedSave(index);
  RETURN_HR_IF(S_FALSE, !save);
  SetOptionalOut(keyPath, save->keyPath);
  SetOptionalOut(text, save->text);
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd::core
