// The memory of the card's frames: a few buffers to convert into, and clients' own pictures, lent
// to the card for as long as it holds them.
#pragma once

#include "foundation/blob_holder.h"
#include "foundation/locks.h"
#include "platform/com/com_ptr.h"

#include <deque>
#include <map>
#include <memory>

namespace zd::decklink::playout {

// Any thread may call.
class FramePool {
 public:
  // Takes effect when the buffers are next made, which the first allocation does.
  void SetBufferCount(int32_t count);

  // Has the next allocation answer this picture, and keep its owner alive. False while the card
  // still holds that memory.
  bool OfferFrameBuffer(IUnknown* owner, std::span<const uint8_t> picture);
  void WithdrawOffer();

  // E_OUTOFMEMORY while the card holds every buffer; E_INVALIDARG for more than a buffer holds.
  HRESULT AllocateBuffer(uint32_t size, void** buffer);
  // Ignores an address that was not handed out.
  void ReleaseBuffer(const void* buffer);
  // Gives up the buffers. Whatever the card still holds lives on until it is released.
  void Decommit();

 private:
  using Block = CBLOBHolder<>;

  // What keeps memory alive while the card holds it: one of the two.
  struct Hold {
    ComPtr<IUnknown> owner;
    std::shared_ptr<Block> block;
  };

  HRESULT MakeBuffers(size_t frameBytes);

  SlimLock lock_;
  size_t bufferCount_ = 1;
  size_t bufferBytes_ = 0;
  std::shared_ptr<Block> block_;  // All the buffers.
  std::deque<uint8_t*> free_;
  std::map<const void*, Hold> held_;
  ComPtr<IUnknown> offerOwner_;
  std::span<const uint8_t> offer_;
};

}  // namespace zd::decklink::playout
