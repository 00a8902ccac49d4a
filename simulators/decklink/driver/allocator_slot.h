// The client's allocator on one side of a card.
#pragma once

#include "foundation/locked_ptr.h"
#include "platform/decklink/frames.h"

namespace zd::sim {

// Called outside the card's locks, since an allocator may wait for its buffers.
class AllocatorSlot {
 public:
  // It cannot be replaced while it is committed, only taken away.
  HRESULT Set(IDeckLinkMemoryAllocator* allocator) {
    RETURN_HR_IF(E_ACCESSDENIED, allocator && committed_.Get());
    Decommit();
    given_.Assign(allocator);
    return S_OK;
  }

  HRESULT Commit() {
    const auto allocator = given_.Get();
    if (allocator) RETURN_IF_FAILED(allocator->Commit());
    committed_.Assign(allocator);
    return S_OK;
  }

  void Decommit() {
    if (const auto allocator = committed_.Exchange(nullptr)) allocator->Decommit();
  }

  bool IsSet() const { return static_cast<bool>(given_.Get()); }
  ComPtr<IDeckLinkMemoryAllocator> Committed() const { return committed_.Get(); }

 private:
  LockedPtr<IDeckLinkMemoryAllocator> given_;
  LockedPtr<IDeckLinkMemoryAllocator> committed_;
};

}  // namespace zd::sim
