#include "simulators/directshow/driver/crossbar_filter.h"

#include "foundation/text.h"

namespace zd::sim::dshow {

HRESULT CrossbarFilter::get_PinCounts(LONG* outputs, LONG* inputs) {
  RETURN_HR_IF(E_POINTER, !outputs || !inputs);
  *outputs = 1;
  *inputs = static_cast<LONG>(inputs_.size());
  return S_OK;
}

HRESULT CrossbarFilter::CanRoute(LONG output, LONG input) {
  LONG related = 0;
  LONG type = 0;
  RETURN_HR_IF(S_FALSE, output != 0 || get_CrossbarPinInfo(TRUE, input, &related, &type) != S_OK);
  return type < PhysConn_Audio_Tuner ? S_OK : S_FALSE;
}

HRESULT CrossbarFilter::Route(LONG output, LONG input) {
  RETURN_HR_IF(S_FALSE, CanRoute(output, input) != S_OK);
  SIMULATED_CALL(device_->Log(), "Route", output, input);
  routed_ = input;
  return S_OK;
}

HRESULT CrossbarFilter::get_IsRoutedTo(LONG output, LONG* input) {
  RETURN_HR_IF_NULL(E_POINTER, input);
  *input = routed_;
  return output == 0 ? S_OK : S_FALSE;
}

HRESULT CrossbarFilter::get_CrossbarPinInfo(BOOL isInput, LONG index, LONG* related, LONG* type) {
  RETURN_HR_IF(E_POINTER, !related || !type);
  RETURN_HR_IF(E_INVALIDARG, static_cast<size_t>(index) >= (isInput ? inputs_.size() : 1));
  *related = -1;
  *type = isInput ? device_->Profile().lines[index] : LONG{PhysConn_Video_VideoDecoder};
  return S_OK;
}

HRESULT CrossbarFilter::OnLoaded() {
  while (inputs_.size() < device_->Profile().lines.size()) {
    inputs_.emplace_back(Unknown(), *this, Format(L"Line %u", inputs_.size()));
  }
  return S_OK;
}

PinList CrossbarFilter::Pins() {
  PinList pins;
  for (IPin& input : inputs_) pins.emplace_back(&input);
  pins.emplace_back(&output_);
  return pins;
}

}  // namespace zd::sim::dshow
