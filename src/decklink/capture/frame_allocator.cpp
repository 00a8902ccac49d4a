/*
 * Creates an SDK frame for each buffer the card asks for and keeps it in a map under its picture's
 * address. That entry holds the frame until the card returns the buffer, and lets a captured
 * address be turned back into its frame.
 */
#include "decklink/capture/frame_allocator.h"

#include "decklink/capture/settings.h"
#include "foundation/sdk_service.h"

namespace zd::decklink::capture {
namespace {

constexpr DWORD kLongestDecommitMilliseconds = 10'000;

}  // namespace

HRESULT IDeckLinkMemoryAllocatorFrame::AllocateBuffer(uint32_t size, void** buffer) try {
  RETURN_HR_IF_NULL(E_POINTER, buffer);
  RETURN_HR_IF(E_OUTOFMEMORY, IsExhausted());
  ISdkBufferService* service = QuerySdkService();
  RETURN_HR_IF_NULL(E_UNEXPECTED, service);

  ComPtr<IUnknown> created;
  RETURN_IF_FAILED(service->CreateBuffer(size, 0, created.Put()));
  const auto frame = created.As<IFrameBuffer>();
  RETURN_HR_IF_NULL(E_NOINTERFACE, frame);
  void* bytes = nullptr;
  RETURN_IF_FAILED(frame->GetVideoData(nullptr, &bytes));

  std::scoped_lock lock(buffersLock_);
  buffers_.emplace(bytes, frame);
  *buffer = bytes;
  return S_OK;
}
CATCH_RETURN()

// One buffer more than the limit may be out.
bool IDeckLinkMemoryAllocatorFrame::IsExhausted() const {
  std::shared_lock lock(buffersLock_);
  // With a limit of 3, a fourth buffer is granted and a fifth refused. A limit of 0 or less, as
  // before the first Commit, means no limit.
  return maxFrames_ > 0 && std::ssize(buffers_) > maxFrames_;
}

HRESULT IDeckLinkMemoryAllocatorFrame::ReleaseBuffer(void* buffer) {
  // Declared before the lock, so the frame is let go only after unlocking. An unknown address
  // extracts nothing and still succeeds.
  Buffers::node_type released;
  std::scoped_lock lock(buffersLock_);
  released = buffers_.extract(buffer);
  if (buffers_.empty()) allReturned_.NotifyAll();
  return S_OK;
}

HRESULT IDeckLinkMemoryAllocatorFrame::Commit() {
  const int32_t limit = allocatorSettings_->Get(kMaxAllocatedFrames);
  std::scoped_lock lock(buffersLock_);
  maxFrames_ = limit;
  return S_OK;
}

HRESULT IDeckLinkMemoryAllocatorFrame::Decommit() {
  Buffers abandoned;
  std::unique_lock lock(buffersLock_);
  // After 10 seconds the remaining entries are dropped anyway.
  allReturned_.Wait(lock, [this] { return buffers_.empty(); }, kLongestDecommitMilliseconds);
  abandoned.swap(buffers_);
  return S_OK;
}

ComPtr<IMFrame_I> IDeckLinkMemoryAllocatorFrame::FindFrameByBytes(const void* bytes) const {
  std::shared_lock lock(buffersLock_);
  const auto found = buffers_.find(bytes);
  // The reference is taken under the lock, so a ReleaseBuffer right afterwards can't destroy the
  // frame.
  return found == buffers_.end() ? nullptr : found->second.As<IMFrame_I>();
}

}  // namespace zd::decklink::capture
