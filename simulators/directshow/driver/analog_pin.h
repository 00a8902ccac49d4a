// The pins of a crossbar, and the one that joins it to a capture filter.
#pragma once

#include "simulators/directshow/driver/output_pin.h"

namespace zd::sim::dshow {

class AnalogInputPin : public CInputPin {
 public:
  AnalogInputPin(CBaseFilter& filter, std::wstring name) : CInputPin(filter, std::move(name)) {}

  bool RefusesInterface(REFIID id) const { return id == IID_IMemInputPin; }

  STDMETHODIMP EndOfStream() override { return S_OK; }
  STDMETHODIMP BeginFlush() override { return S_OK; }
  STDMETHODIMP EndFlush() override { return S_OK; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return S_OK; }
  STDMETHODIMP GetAllocator(IMemAllocator**) override { return E_NOTIMPL; }
  STDMETHODIMP NotifyAllocator(IMemAllocator*, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP Receive(IMediaSample*) override { return E_NOTIMPL; }

 private:
  bool Accepts(const AM_MEDIA_TYPE& type) override {
    return type.majortype == MEDIATYPE_AnalogVideo;
  }
};

class AnalogOutputPin : public OutputPin {
 public:
  using Interfaces = InterfaceMap<IPin>;

  explicit AnalogOutputPin(CBaseFilter& filter) : OutputPin(filter, L"Video Decoder Out") {}

 private:
  MediaTypeList OfferedTypes() override { return {MediaType(MEDIATYPE_AnalogVideo, GUID_NULL)}; }
};

}  // namespace zd::sim::dshow
