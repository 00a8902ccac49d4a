#include "simulators/directshow/driver/capture_pin.h"

#include "directshow/media_types/video_type.h"
#include "foundation/text.h"
#include "platform/com/out.h"

#include <algorithm>

namespace zd::sim::dshow {
namespace {

// Pictures may differ from a capability in header form, field order and aspect.
bool Matches(const MediaType& capability, const AM_MEDIA_TYPE& type) {
  const auto offered = GetVideoHeader(capability);
  const auto wanted = GetVideoHeader(type);
  if (!offered || !wanted) return IsSameMediaType(capability, type);
  return capability.subtype == type.subtype &&
         offered->bmiHeader.biWidth == wanted->bmiHeader.biWidth &&
         offered->bmiHeader.biHeight == wanted->bmiHeader.biHeight &&
         offered->AvgTimePerFrame == wanted->AvgTimePerFrame;
}

}  // namespace

CapturePin::CapturePin(CBaseFilter& filter, HardwareDevice& device, size_t index)
    : OutputPin(filter, Format(L"Capture %u", index), {device.Profile().bringsAllocator}),
      device_(device),
      capabilities_(device.Profile().pins[index]),
      scripted_(index == 0) {}

HRESULT CapturePin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) {
  SIMULATED_CALL(device_.Log(), "Connect");
  return OutputPin::Connect(receiver, type);
}

HRESULT CapturePin::SetFormat(AM_MEDIA_TYPE* type) try {
  RETURN_HR_IF_NULL(E_POINTER, type);
  SIMULATED_CALL(device_.Log(), "SetFormat");
  RETURN_HR_IF(VFW_E_NOT_STOPPED, Filter().State() != State_Stopped);
  RETURN_HR_IF(VFW_E_ALREADY_CONNECTED, IsConnected());
  RETURN_HR_IF(VFW_E_INVALIDMEDIATYPE, !Accepts(*type));
  chosen_ = *type;
  return S_OK;
}
CATCH_RETURN()

HRESULT CapturePin::GetFormat(AM_MEDIA_TYPE** type) try {
  RETURN_HR_IF_NULL(E_POINTER, type);
  *type = (IsConnected() ? Type() : OfferedTypes().front()).NewCopy();
  return S_OK;
}
CATCH_RETURN()

HRESULT CapturePin::GetNumberOfCapabilities(int* count, int* size) {
  RETURN_HR_IF(E_POINTER, !count || !size);
  *count = static_cast<int>(capabilities_.size());
  *size = sizeof(VIDEO_STREAM_CONFIG_CAPS);
  return S_OK;
}

HRESULT CapturePin::GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* details) try {
  RETURN_HR_IF(E_POINTER, !type || !details);
  RETURN_HR_IF(S_FALSE, static_cast<size_t>(index) >= capabilities_.size());
  std::fill_n(details, sizeof(VIDEO_STREAM_CONFIG_CAPS), 0);
  *type = capabilities_[index].NewCopy();
  return S_OK;
}
CATCH_RETURN()

HRESULT CapturePin::Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size,
                        DWORD* returned) {
  RETURN_HR_IF(E_PROP_ID_UNSUPPORTED, set != AMPROPSETID_Pin || id != AMPROPERTY_PIN_CATEGORY);
  RETURN_HR_IF(E_INVALIDARG, !data || size < sizeof(GUID));
  *static_cast<GUID*>(data) = PIN_CATEGORY_CAPTURE;
  SetOptional(returned, sizeof(GUID));
  return S_OK;
}

HRESULT CapturePin::GetPages(CAUUID* pages) { return OfferNoPages(device_.Log(), 1, pages); }

void CapturePin::DeliverUntil(int64_t time) {
  while (IsConnected() && !ended_ && (next_ + 1) * SampleTime() <= time) DeliverNext();
}

void CapturePin::DeliverFirst() { DeliverUntil(SampleTime()); }

void CapturePin::DeliverNext() {
  const auto peer = Peer();
  const Script script = scripted_ ? device_.TakeScript() : Script();
  if (script.flush) {
    peer->BeginFlush();
    peer->EndFlush();
  }
  if (script.flush || next_ == 0) peer->NewSegment(0, INT64_MAX, 1);
  if (script.type) ChangeType(*script.type);

  const int64_t duration = SampleTime();
  Emit({next_, next_ * duration, (next_ + 1) * duration}, script.fault);
  ++next_;
  if ((ended_ = script.end)) peer->EndOfStream();
}

int64_t CapturePin::SampleTime() const {
  const MediaType type = Type();
  const int64_t stated = GetAvgTimePerFrame(type);
  if (stated > 0) return stated;
  return type.majortype == MEDIATYPE_Audio ? kAudioChunkTime : kFrameTime;
}

MediaTypeList CapturePin::OfferedTypes() {
  return chosen_ ? MediaTypeList{*chosen_} : capabilities_;
}

bool CapturePin::Accepts(const AM_MEDIA_TYPE& type) {
  if (type.formattype == FORMAT_VideoInfo2 && !device_.Profile().takesSecondHeaderForm)
    return false;
  return std::ranges::any_of(capabilities_,
                             [&](const auto& capability) { return Matches(capability, type); });
}

HRESULT OfferNoPages(CallLog& log, int which, CAUUID* pages) {
  RETURN_HR_IF_NULL(E_POINTER, pages);
  SIMULATED_CALL(log, "GetPages", which);
  *pages = {};
  return S_OK;
}

}  // namespace zd::sim::dshow
