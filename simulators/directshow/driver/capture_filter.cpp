#include "simulators/directshow/driver/capture_filter.h"

#include "foundation/rounding.h"

namespace zd::sim::dshow {

void CaptureFilter::FinalRelease() {
  if (device_) device_->Close(*this);
}

bool CaptureFilter::RefusesInterface(REFIID id) const {
  if (id == IID_IReferenceClock) return !device_ || !device_->Profile().offersClock;
  if (id == IID_IAMAnalogVideoDecoder) return !input_;
  return id == IID_ISpecifyPropertyPages && !device_;
}

void CaptureFilter::OnPresenceChanged(bool present) {
  lost_ = true;
  NotifyEvent(EC_DEVICE_LOST, reinterpret_cast<LONG_PTR>(Unknown()), present);
}

// A live source has nothing to show while it is paused.
HRESULT CaptureFilter::GetState(DWORD milliseconds, FILTER_STATE* state) {
  RETURN_IF_FAILED(CBaseFilter::GetState(milliseconds, state));
  if (device_) SIMULATED_CALL(device_->Log(), "GetState", *state);
  return *state == State_Paused ? VFW_S_CANT_CUE : S_OK;
}

HRESULT CaptureFilter::QueryVendorInfo(LPWSTR* vendor) {
  RETURN_HR_IF(E_NOTIMPL, !device_ || device_->Profile().vendor.empty());
  return CopyToTaskMemory(device_->Profile().vendor, vendor);
}

HRESULT CaptureFilter::GetTime(REFERENCE_TIME* time) {
  RETURN_HR_IF_NULL(E_POINTER, time);
  *time = Hardware::Instance().Now();
  return S_OK;
}

HRESULT CaptureFilter::put_TVFormat(LONG standard) {
  return device_->Log().Record("put_TVFormat", {standard});
}

HRESULT CaptureFilter::OnLoaded() {
  const DeviceProfile& profile = device_->Profile();
  while (outputs_.size() < profile.pins.size()) {
    outputs_.emplace_back(Unknown(), *this, *device_, outputs_.size());
  }
  if (!profile.lines.empty()) input_.emplace(Unknown(), *this, L"Analog Video In");
  return device_->Open(*this);
}

PinList CaptureFilter::Pins() {
  PinList pins;
  for (IPin& output : outputs_) pins.emplace_back(&output);
  if (input_) pins.emplace_back(&*input_);
  return pins;
}

HRESULT CaptureFilter::BeforeStateChange(FILTER_STATE from, FILTER_STATE to) {
  constexpr const char* kCalls[] = {"Stop", "Pause", "Run"};
  RETURN_HR_IF_NULL(E_UNEXPECTED, device_);
  SIMULATED_CALL(device_->Log(), kCalls[to]);
  RETURN_HR_IF(S_OK, from != State_Stopped);
  RETURN_HR_IF(Win32Result(ERROR_DEVICE_NOT_CONNECTED), lost_);
  for (CapturePin& pin : outputs_) {
    pin.Rewind();
    RETURN_IF_FAILED(pin.Activate());
  }
  return S_OK;
}

void CaptureFilter::AfterStateChange(FILTER_STATE from, FILTER_STATE to) {
  Hardware& hardware = Hardware::Instance();
  origin_ = to == State_Running ? hardware.Now() - StreamTime().value_or(0) : kNoTime;
  if (to == State_Running) hardware.SkipTo(origin_);
  if (from == State_Stopped) ticker_.Start(kAudioChunkTime / 2.0);
  if (to != State_Stopped) return;
  for (const CapturePin& pin : outputs_) pin.Deactivate();
  ticker_.Stop();
}

void CaptureFilter::Tick() {
  const DeviceProfile& profile = device_->Profile();
  const int64_t origin = origin_;
  if (lost_) return;
  if (origin == kNoTime) {
    if (profile.deliversInPause) outputs_.front().DeliverFirst();
    return;
  }
  const auto elapsed = static_cast<double>(Hardware::Instance().Now() - origin);
  // Sound pins come last, and deliver first.
  for (auto pin = outputs_.rbegin(); pin != outputs_.rend(); ++pin) {
    pin->DeliverUntil(RoundToInt64(elapsed * profile.speed));
  }
}

}  // namespace zd::sim::dshow
