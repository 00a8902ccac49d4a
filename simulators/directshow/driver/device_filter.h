// A filter that learns from its moniker which device it stands for.
#pragma once

#include "directshow/filter_base/base_filter.h"
#include "simulators/directshow/driver/hardware.h"

namespace zd::sim::dshow {

class DeviceFilter : public CBaseFilter, public IPersistPropertyBag {
 public:
  STDMETHODIMP GetClassID(CLSID* id) override { return CBaseFilter::GetClassID(id); }
  STDMETHODIMP InitNew() override { return E_NOTIMPL; }
  STDMETHODIMP Save(IPropertyBag*, BOOL, BOOL) override { return E_NOTIMPL; }
  STDMETHODIMP Load(IPropertyBag* bag, IErrorLog*) override try {
    RETURN_HR_IF(E_UNEXPECTED, device_);
    RETURN_IF_FAILED(Hardware::Instance().Find(bag, device_));
    return OnLoaded();
  }
  CATCH_RETURN()

 protected:
  using CBaseFilter::CBaseFilter;
  ~DeviceFilter() = default;

  virtual HRESULT OnLoaded() = 0;

  // Null until the filter is loaded.
  HardwareDevice* device_ = nullptr;
};

}  // namespace zd::sim::dshow
