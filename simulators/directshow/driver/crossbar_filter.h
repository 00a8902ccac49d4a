// The input selector of an analogue capture card: many lines in, one out.
#pragma once

#include "simulators/directshow/driver/analog_pin.h"
#include "simulators/directshow/driver/device_filter.h"

#include <deque>

namespace zd::sim::dshow {

class CrossbarFilter : public DeviceFilter, public IAMCrossbar {
 public:
  using Interfaces = InterfaceMap<IBaseFilter, IMediaFilter, IPersistPropertyBag, IAMCrossbar>;

  CrossbarFilter() : DeviceFilter(kCrossbarClass) {}

  STDMETHODIMP get_PinCounts(LONG* outputs, LONG* inputs) override;
  STDMETHODIMP CanRoute(LONG output, LONG input) override;
  STDMETHODIMP Route(LONG output, LONG input) override;
  STDMETHODIMP get_IsRoutedTo(LONG output, LONG* input) override;
  STDMETHODIMP get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related, LONG* type) override;

 private:
  HRESULT OnLoaded() override;
  PinList Pins() override;

  std::deque<ComPart<AnalogInputPin>> inputs_;
  ComPart<AnalogOutputPin> output_{static_cast<IBaseFilter*>(this), *this};
  std::atomic<LONG> routed_ = 0;
};

}  // namespace zd::sim::dshow
