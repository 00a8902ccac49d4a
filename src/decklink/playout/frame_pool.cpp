/*
 * Lends the card memory from one of two sources: a client's picture that was offered beforehand,
 * or an equal slice of one block that the first ordinary allocation makes. Each address handed out
 * gets an entry in held_ that keeps its memory alive, so a release needs nothing but the address.
 * One lock guards this state.
 */
#include "decklink/playout/frame_pool.h"

namespace zd::decklink::playout {
namespace {

// Later frames may have longer rows than the first.
constexpr size_t kHeadroom = 2;

}  // namespace

void FramePool::SetBufferCount(int32_t count) {
  std::scoped_lock lock(lock_);
  bufferCount_ = std::max(count, 1);
}

bool FramePool::OfferFrameBuffer(IUnknown* owner, std::span<const uint8_t> picture) {
  ComPtr<IUnknown> replaced;
  std::scoped_lock lock(lock_);
  if (held_.contains(picture.data())) return false;
  replaced = std::exchange(offerOwner_, owner);
  offer_ = picture;
  return true;
}

void FramePool::WithdrawOffer() {
  ComPtr<IUnknown> withdrawn;
  std::scoped_lock lock(lock_);
  withdrawn = std::move(offerOwner_);
}

HRESULT FramePool::AllocateBuffer(uint32_t size, void** buffer) {
  RETURN_HR_IF_NULL(E_POINTER, buffer);
  *buffer = nullptr;
  std::scoped_lock lock(lock_);
  if (offerOwner_ && offer_.size() >= size) {
    // Moving the owner out ends the offer, so it answers one allocation; an offer too small for
    // the request stays for a later one.
    held_[offer_.data()].owner = std::move(offerOwner_);
    *buffer = const_cast<uint8_t*>(offer_.data());
    return S_OK;
  }

  RETURN_HR_IF(E_INVALIDARG, size == 0);
  if (!block_) RETURN_IF_FAILED(MakeBuffers(size));
  RETURN_HR_IF(E_INVALIDARG, size > bufferBytes_);
  RETURN_HR_IF(E_OUTOFMEMORY, free_.empty());
  held_[free_.front()].block = block_;
  *buffer = free_.front();
  free_.pop_front();
  return S_OK;
}

HRESULT FramePool::MakeBuffers(size_t frameBytes) {
  const auto block = std::make_shared<Block>();
  // After a first request of 1,000 bytes a buffer has 2,000, and a request for 2,001 is refused
  // until Decommit.
  bufferBytes_ = kHeadroom * frameBytes;
  RETURN_IF_FAILED(block->Alloc(bufferCount_ * bufferBytes_));
  for (size_t i = 0; i < bufferCount_; ++i) free_.push_back(block->Data() + i * bufferBytes_);
  block_ = block;
  return S_OK;
}

void FramePool::ReleaseBuffer(const void* buffer) {
  decltype(held_)::node_type released;  // Outlives the lock, since it may destroy a client's frame.
  std::scoped_lock lock(lock_);
  released = held_.extract(buffer);
  // Leaves out clients' pictures, whose block is null, and buffers of a block that Decommit has
  // given up.
  if (released && block_ && released.mapped().block == block_) {
    free_.push_back(static_cast<uint8_t*>(const_cast<void*>(buffer)));
  }
}

void FramePool::Decommit() {
  std::scoped_lock lock(lock_);
  free_.clear();
  block_.reset();
}

}  // namespace zd::decklink::playout
