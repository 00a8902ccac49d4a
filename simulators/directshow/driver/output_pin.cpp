#include "simulators/directshow/driver/output_pin.h"

#include <algorithm>

namespace zd::sim::dshow {

HRESULT OutputPin::Connect(IPin* receiver, const AM_MEDIA_TYPE* type) try {
  RETURN_HR_IF_NULL(E_POINTER, receiver);
  RETURN_IF_FAILED(CheckConnectable(*receiver));
  if (type) return Accepts(*type) ? TryType(*receiver, *type) : VFW_E_TYPE_NOT_ACCEPTED;
  for (const MediaType& offered : OfferedTypes()) {
    RETURN_HR_IF(S_OK, SUCCEEDED(TryType(*receiver, offered)));
  }
  return VFW_E_NO_ACCEPTABLE_TYPES;
}
CATCH_RETURN()

HRESULT OutputPin::TryType(IPin& receiver, const MediaType& type) {
  SetConnection(&receiver, type);
  HRESULT result = receiver.ReceiveConnection(this, &type);
  if (SUCCEEDED(result) && FAILED(result = AgreeOnAllocator())) receiver.Disconnect();
  if (FAILED(result)) Disconnect();
  return result;
}

HRESULT OutputPin::AgreeOnAllocator() {
  constexpr LONG kBuffers = 3;
  input_ = Peer().As<IMemInputPin>();
  RETURN_HR_IF_NULL(S_OK, input_);  // An analogue connection carries no samples.
  if (options_.bringsAllocator || FAILED(input_->GetAllocator(allocator_.Put()))) {
    RETURN_IF_FAILED(CoCreate(CLSID_MemoryAllocator, allocator_));
  }
  ALLOCATOR_PROPERTIES wanted{kBuffers, static_cast<LONG>(payload_.LargestSample()), 1, 0};
  ALLOCATOR_PROPERTIES granted{};
  RETURN_IF_FAILED(allocator_->SetProperties(&wanted, &granted));
  return input_->NotifyAllocator(allocator_.Get(), FALSE);
}

HRESULT OutputPin::Emit(const Unit& unit, SampleFault fault) {
  RETURN_HR_IF(S_FALSE, !input_ || fault == SampleFault::Lost);
  ComPtr<IMediaSample> sample;
  BYTE* bytes = nullptr;
  RETURN_IF_FAILED(allocator_->GetBuffer(sample.Put(), nullptr, nullptr, 0));
  RETURN_IF_FAILED(sample->GetPointer(&bytes));

  size_t length = payload_.Write(unit, {bytes, static_cast<size_t>(sample->GetSize())});
  RETURN_HR_IF(S_OK, length == 0);
  if (fault == SampleFault::Short) length /= 2;
  if (fault == SampleFault::Empty) length = 0;
  RETURN_IF_FAILED(sample->SetActualDataLength(static_cast<LONG>(length)));

  Unit times = unit;
  if (fault != SampleFault::Untimed) RETURN_IF_FAILED(sample->SetTime(&times.start, &times.stop));
  if (std::exchange(typeIsNew_, false)) {
    MediaType type = Type();
    RETURN_IF_FAILED(sample->SetMediaType(&type));
  }
  sample->SetSyncPoint(TRUE);
  return input_->Receive(sample.Get());
}

void OutputPin::ChangeType(const MediaType& type) {
  SetMediaType(type);
  typeIsNew_ = true;
}

bool OutputPin::Accepts(const AM_MEDIA_TYPE& type) {
  return std::ranges::any_of(OfferedTypes(),
                             [&](const auto& offered) { return IsSameMediaType(offered, type); });
}

void OutputPin::OnTypeChanged(const MediaType& type) { payload_ = Payload(type); }

void OutputPin::OnDisconnected() {
  input_.Reset();
  allocator_.Reset();
}

}  // namespace zd::sim::dshow
