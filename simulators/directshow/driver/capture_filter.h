// The filter of a camera, microphone or capture card. It streams on a thread of its own.
#pragma once

#include "simulators/directshow/driver/analog_pin.h"
#include "simulators/directshow/driver/capture_pin.h"
#include "simulators/directshow/driver/device_filter.h"

#include <deque>

namespace zd::sim::dshow {

class CaptureFilter : public DeviceFilter,
                      public ISpecifyPropertyPages,
                      public IReferenceClock,
                      public IAMAnalogVideoDecoder {
 public:
  using Interfaces = InterfaceMap<IBaseFilter, IMediaFilter, IPersistPropertyBag,
                                  ISpecifyPropertyPages, IReferenceClock,
                                  InterfaceAlias<IAMAnalogVideoDecoder, IID_IAMAnalogVideoDecoder>>;

  CaptureFilter() : DeviceFilter(kCaptureFilterClass) {}
  void FinalRelease();
  bool RefusesInterface(REFIID id) const;

  void Step() { ticker_.Step(); }
  void OnPresenceChanged(bool present);

  STDMETHODIMP GetState(DWORD milliseconds, FILTER_STATE* state) override;
  STDMETHODIMP QueryVendorInfo(LPWSTR* vendor) override;
  STDMETHODIMP GetPages(CAUUID* pages) override { return OfferNoPages(device_->Log(), 0, pages); }

  STDMETHODIMP GetTime(REFERENCE_TIME* time) override;
  STDMETHODIMP AdviseTime(REFERENCE_TIME, REFERENCE_TIME, HEVENT, DWORD_PTR*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP AdvisePeriodic(REFERENCE_TIME, REFERENCE_TIME, HSEMAPHORE, DWORD_PTR*) override {
    return E_NOTIMPL;
  }
  STDMETHODIMP Unadvise(DWORD_PTR) override { return E_NOTIMPL; }

  STDMETHODIMP put_TVFormat(LONG standard) override;
  STDMETHODIMP get_AvailableTVFormats(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP get_TVFormat(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP get_HorizontalLocked(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_VCRHorizontalLocking(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_VCRHorizontalLocking(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP get_NumberOfLines(LONG*) override { return E_NOTIMPL; }
  STDMETHODIMP put_OutputEnable(LONG) override { return E_NOTIMPL; }
  STDMETHODIMP get_OutputEnable(LONG*) override { return E_NOTIMPL; }

 private:
  HRESULT OnLoaded() override;
  PinList Pins() override;
  HRESULT BeforeStateChange(FILTER_STATE from, FILTER_STATE to) override;
  void AfterStateChange(FILTER_STATE from, FILTER_STATE to) override;
  void Tick();

  std::deque<ComPart<CapturePin>> outputs_;
  std::optional<ComPart<AnalogInputPin>> input_;
  std::atomic<bool> lost_ = false;
  std::atomic<int64_t> origin_ = kNoTime;  // The hardware's time at stream time 0.
  Ticker ticker_{[this] { Tick(); }, Hardware::Instance().GetPace()};
};

}  // namespace zd::sim::dshow
