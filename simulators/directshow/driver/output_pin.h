// An output pin that agrees on a type and an allocator with its peer, and pushes samples into it.
#pragma once

#include "directshow/filter_base/base_pin.h"
#include "simulators/directshow/control/simulator.h"
#include "simulators/directshow/driver/payload.h"

namespace zd::sim::dshow {

struct OutputOptions {
  bool bringsAllocator = false;
};

class OutputPin : public CBasePin {
 public:
  STDMETHODIMP Connect(IPin* receiver, const AM_MEDIA_TYPE* type) override;
  STDMETHODIMP ReceiveConnection(IPin*, const AM_MEDIA_TYPE*) override { return E_UNEXPECTED; }
  STDMETHODIMP EndOfStream() override { return E_UNEXPECTED; }
  STDMETHODIMP BeginFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP EndFlush() override { return E_UNEXPECTED; }
  STDMETHODIMP NewSegment(REFERENCE_TIME, REFERENCE_TIME, double) override { return E_UNEXPECTED; }

  // When the filter leaves and enters the stopped state.
  HRESULT Activate() const { return allocator_ ? allocator_->Commit() : S_OK; }
  HRESULT Deactivate() const { return allocator_ ? allocator_->Decommit() : S_OK; }

  // For the streaming thread. S_FALSE while the pin is not connected.
  HRESULT Emit(const Unit& unit, SampleFault fault = SampleFault::None);
  void ChangeType(const MediaType& type);

 protected:
  OutputPin(CBaseFilter& filter, std::wstring name, OutputOptions options = {})
      : CBasePin(filter, std::move(name), PINDIR_OUTPUT), options_(options) {}
  ~OutputPin() = default;

  bool Accepts(const AM_MEDIA_TYPE& type) override;

 private:
  void OnTypeChanged(const MediaType& type) override;
  void OnDisconnected() override;
  HRESULT TryType(IPin& receiver, const MediaType& type);
  HRESULT AgreeOnAllocator();

  const OutputOptions options_;
  Payload payload_;
  ComPtr<IMemInputPin> input_;
  ComPtr<IMemAllocator> allocator_;
  bool typeIsNew_ = false;
};

}  // namespace zd::sim::dshow
