// The allocator that the sink's pins offer: equal buffers within one block of virtual memory.
#pragma once

#include "directshow/media_types/media_type.h"
#include "foundation/blob_holder.h"
#include "foundation/locked_ptr.h"
#include "interfaces/declare.h"
#include "platform/com/object.h"

#include <vector>

ZD_INTERFACE(IMemAllocatorEx, IUnknown, "9039B6A1-2744-48D0-A7ED-7A3344EF9F9A") {
  // The next sample that is handed out carries the type.
  STDMETHOD(SetPendingMediaType)(const AM_MEDIA_TYPE* type) = 0;
};

namespace zd {

// Each sample that is out keeps the allocator alive, and with it the memory.
class CMemoryAllocator : public ComObjectRoot,
                         public IMemAllocatorCallbackTemp,
                         public IMemAllocatorEx {
 public:
  using Interfaces = InterfaceMap<IMemAllocatorCallbackTemp, IMemAllocator, IMemAllocatorEx>;

  STDMETHODIMP SetProperties(ALLOCATOR_PROPERTIES* request, ALLOCATOR_PROPERTIES* actual) override;
  STDMETHODIMP GetProperties(ALLOCATOR_PROPERTIES* properties) override;
  STDMETHODIMP Commit() override;
  STDMETHODIMP Decommit() override;
  STDMETHODIMP GetBuffer(IMediaSample** sample, REFERENCE_TIME* start, REFERENCE_TIME* stop,
                         DWORD flags) override;
  STDMETHODIMP ReleaseBuffer(IMediaSample* sample) override;

  STDMETHODIMP SetNotify(IMemAllocatorNotifyCallbackTemp* callback) override;
  STDMETHODIMP GetFreeCount(LONG* count) override;

  STDMETHODIMP SetPendingMediaType(const AM_MEDIA_TYPE* type) override;

 private:
  struct Loan {
    const IMediaSample* sample;
    uint8_t* buffer;
  };

  HRESULT CarveBuffers();
  HRESULT CheckCommitted() const;

  LockedPtr<IMemAllocatorNotifyCallbackTemp> callback_;

  SlimLock lock_;
  ConditionVariable changed_;
  std::optional<ALLOCATOR_PROPERTIES> properties_;
  bool committed_ = false;
  CBLOBHolder<CVirtualAlloc> block_;
  std::vector<uint8_t*> free_;  // The most recently used last.
  std::vector<Loan> loans_;
  MediaType pendingType_;
};

}  // namespace zd
