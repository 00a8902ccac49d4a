// A device's capture pin: its capabilities, its format, and the pace of its samples.
#pragma once

#include "simulators/directshow/driver/hardware.h"
#include "simulators/directshow/driver/output_pin.h"

#include <ocidl.h>

namespace zd::sim::dshow {

inline constexpr int64_t kAudioChunkTime = 100'000;

class CapturePin : public OutputPin,
                   public IAMStreamConfig,
                   public IKsPropertySet,
                   public ISpecifyPropertyPages {
 public:
  using Interfaces = InterfaceMap<IPin, IAMStreamConfig, IKsPropertySet, ISpecifyPropertyPages>;

  CapturePin(CBaseFilter& filter, HardwareDevice& device, size_t index);

  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;

  STDMETHODIMP SetFormat(AM_MEDIA_TYPE* type) override;
  STDMETHODIMP GetFormat(AM_MEDIA_TYPE** type) override;
  STDMETHODIMP GetNumberOfCapabilities(int* count, int* size) override;
  STDMETHODIMP GetStreamCaps(int index, AM_MEDIA_TYPE** type, BYTE* details) override;

  STDMETHODIMP Set(REFGUID, DWORD, void*, DWORD, void*, DWORD) override { return E_NOTIMPL; }
  STDMETHODIMP Get(REFGUID set, DWORD id, void*, DWORD, void* data, DWORD size,
                   DWORD* returned) override;
  STDMETHODIMP QuerySupported(REFGUID, DWORD, DWORD*) override { return E_NOTIMPL; }

  STDMETHODIMP GetPages(CAUUID* pages) override;

  // The rest is for the streaming thread, and for a stopped filter.
  void Rewind() { next_ = 0, ended_ = false; }
  // Delivers every sample that is complete at that time of the device.
  void DeliverUntil(int64_t time);
  void DeliverFirst();

 private:
  MediaTypeList OfferedTypes() override;
  bool Accepts(const AM_MEDIA_TYPE& type) override;
  int64_t SampleTime() const;
  void DeliverNext();

  HardwareDevice& device_;
  const MediaTypeList& capabilities_;
  const bool scripted_;
  std::optional<MediaType> chosen_;
  uint32_t next_ = 0;
  bool ended_ = false;
};

// Logs the request and offers no page, since nobody is there to close a dialog.
HRESULT OfferNoPages(CallLog& log, int which, CAUUID* pages);

}  // namespace zd::sim::dshow
