/*
 * Lends equal buffers as media samples. SetProperties fixes the sizes, Commit carves one block
 * into buffers, and each buffer then moves between free_ and loans_ through GetBuffer and
 * ReleaseBuffer, all under lock_. Decommit stops the lending at once, but the memory stays while
 * samples are out.
 */
#include "directshow/sink/allocator.h"

#include "directshow/sink/media_sample.h"

#include <bit>

namespace zd {
namespace {

constexpr uint64_t RoundUp(uint64_t value, uint64_t step) {
  return (value + step - 1) / step * step;
}

uint64_t AllocationGranularity() {
  SYSTEM_INFO system;
  GetSystemInfo(&system);
  return system.dwAllocationGranularity;
}

}  // namespace

HRESULT CMemoryAllocator::SetProperties(ALLOCATOR_PROPERTIES* request,
                                        ALLOCATOR_PROPERTIES* actual) {
  RETURN_HR_IF(E_POINTER, !request || !actual);
  std::scoped_lock lock(lock_);
  RETURN_HR_IF(VFW_E_ALREADY_COMMITTED, committed_);
  // New sizes would not fit the buffers still lent, which a later Commit may take up again.
  RETURN_HR_IF(VFW_E_BUFFERS_OUTSTANDING, !loans_.empty());

  // Raises the alignment to a power of two: 0 becomes 1 and 24 becomes 32. A negative value turns
  // into a huge unsigned one and fails the next test.
  const uint64_t alignment = std::bit_ceil<uint64_t>(static_cast<ULONG>(request->cbAlign));
  RETURN_HR_IF(VFW_E_BADALIGN, alignment > LONG_MAX);
  RETURN_HR_IF(VFW_E_SIZENOTSET, request->cBuffers < 1 || request->cbBuffer < 1);
  RETURN_HR_IF(E_INVALIDARG, request->cbPrefix < 0);
  const uint64_t prefix = request->cbPrefix;
  // Prefix and buffer together fill whole alignment steps. With prefix 8, size 1001 and alignment
  // 16, 1009 rounds up to 1024, which leaves 1016 for the buffer.
  const uint64_t size = RoundUp(prefix + request->cbBuffer, alignment) - prefix;
  RETURN_HR_IF(E_OUTOFMEMORY, size > LONG_MAX);

  properties_ = *actual = {.cBuffers = request->cBuffers,
                           .cbBuffer = static_cast<LONG>(size),
                           .cbAlign = static_cast<LONG>(alignment),
                           .cbPrefix = request->cbPrefix};
  return S_OK;
}

HRESULT CMemoryAllocator::GetProperties(ALLOCATOR_PROPERTIES* properties) {
  RETURN_HR_IF_NULL(E_POINTER, properties);
  std::shared_lock lock(lock_);
  RETURN_HR_IF_NULL(VFW_E_SIZENOTSET, properties_);
  *properties = *properties_;
  return S_OK;
}

HRESULT CMemoryAllocator::Commit() try {
  std::scoped_lock lock(lock_);
  RETURN_HR_IF_NULL(E_FAIL, properties_);
  // While samples are out, a decommit has not taken effect and is simply called off.
  if (!committed_ && loans_.empty()) RETURN_IF_FAILED(CarveBuffers());
  committed_ = true;
  return S_OK;
}
CATCH_RETURN()

HRESULT CMemoryAllocator::CarveBuffers() {
  constexpr LONG kLeastAlignment = 16;
  const uint64_t count = properties_->cBuffers;
  const uint64_t alignment = std::max(properties_->cbAlign, kLeastAlignment);
  const uint64_t unit = static_cast<uint64_t>(properties_->cbPrefix) + properties_->cbBuffer;
  const uint64_t stride = RoundUp(unit, alignment);
  // The block starts on the system's allocation granularity, so extra room is needed only for a
  // larger alignment: at 64 KB granularity, 128 KB needs 64 KB more.
  const uint64_t slack = alignment - std::min(alignment, AllocationGranularity());

  free_.clear();
  // The last buffer needs no padding. Three units of 1000 bytes at alignment 16 have a stride of
  // 1008 and take 3016 bytes.
  RETURN_IF_FAILED(block_.Alloc(slack + unit + (count - 1) * stride));
  const auto base = reinterpret_cast<uintptr_t>(block_.Data());
  // The start of the prefix is what gets aligned; the pointers in the lists are to the data behind
  // it.
  uint8_t* first = block_.Data() + (RoundUp(base, alignment) - base) + properties_->cbPrefix;
  // Neither list grows later, so lending and returning cannot fail.
  free_.reserve(count);
  loans_.reserve(count);
  // Filled backwards, because GetBuffer takes from the end and so starts with the first buffer.
  for (uint64_t i = count; i-- > 0;) free_.push_back(first + i * stride);
  return S_OK;
}

HRESULT CMemoryAllocator::Decommit() {
  std::scoped_lock lock(lock_);
  RETURN_HR_IF_NULL(E_FAIL, properties_);
  committed_ = false;
  // Wakes the threads waiting in GetBuffer, which then answer VFW_E_NOT_COMMITTED.
  changed_.NotifyAll();
  return S_OK;
}

HRESULT CMemoryAllocator::CheckCommitted() const {
  RETURN_HR_IF_NULL(VFW_E_SIZENOTSET, properties_);
  return committed_ ? S_OK : VFW_E_NOT_COMMITTED;
}

HRESULT CMemoryAllocator::GetBuffer(IMediaSample** sample, REFERENCE_TIME*, REFERENCE_TIME*,
                                    DWORD flags) try {
  RETURN_HR_IF_NULL(E_POINTER, sample);
  *sample = nullptr;
  std::unique_lock lock(lock_);
  const auto canAnswer = [this] { return !committed_ || !free_.empty(); };
  RETURN_HR_IF(VFW_E_TIMEOUT,
               !changed_.Wait(lock, canAnswer, flags & AM_GBF_NOWAIT ? 0 : INFINITE));
  // The wait also ends on a decommit, even with buffers free.
  RETURN_IF_FAILED(CheckCommitted());

  const std::span<uint8_t> buffer(free_.back(), properties_->cbBuffer);
  *sample = MakeObject<CMediaSample>(this, buffer, std::move(pendingType_)).Detach();
  // Taken off the list after the sample exists, so a failed creation does not lose the buffer.
  free_.pop_back();
  loans_.push_back({*sample, buffer.data()});
  return S_OK;
}
CATCH_RETURN()

HRESULT CMemoryAllocator::ReleaseBuffer(IMediaSample* sample) {
  RETURN_HR_IF_NULL(E_POINTER, sample);
  {
    std::scoped_lock lock(lock_);
    // After a decommit, samples still out may come back; once the last has, further returns are
    // refused.
    RETURN_HR_IF(E_ABORT, !committed_ && loans_.empty());
    const auto loan = std::ranges::find(loans_, sample, &Loan::sample);
    RETURN_HR_IF(E_INVALIDARG, loan == loans_.end());
    free_.push_back(loan->buffer);
    loans_.erase(loan);
    changed_.NotifyAll();
  }
  // Called without the lock, so that the callback may use the allocator.
  if (const auto callback = callback_.Get()) callback->NotifyRelease();
  return S_OK;
}

HRESULT CMemoryAllocator::SetNotify(IMemAllocatorNotifyCallbackTemp* callback) {
  callback_.Assign(callback);
  return S_OK;
}

HRESULT CMemoryAllocator::GetFreeCount(LONG* count) {
  RETURN_HR_IF_NULL(E_POINTER, count);
  std::shared_lock lock(lock_);
  RETURN_IF_FAILED(CheckCommitted());
  *count = static_cast<LONG>(free_.size());
  return S_OK;
}

HRESULT CMemoryAllocator::SetPendingMediaType(const AM_MEDIA_TYPE* type) try {
  RETURN_HR_IF_NULL(E_POINTER, type);
  std::scoped_lock lock(lock_);
  pendingType_ = *type;
  return S_OK;
}
CATCH_RETURN()

}  // namespace zd
