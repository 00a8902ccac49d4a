// What a card's output calls on the renderer: its frame allocator, and two callbacks that have
// nothing to do.
#pragma once

#include "decklink/playout/frame_pool.h"
#include "platform/com/object.h"
#include "platform/decklink/output.h"

namespace zd::decklink::playout {

class CardCallbacks : public IDeckLinkMemoryAllocator,
                      public IDeckLinkVideoOutputCallback,
                      public IDeckLinkAudioOutputCallback {
 public:
  HRESULT AllocateBuffer(uint32_t size, void** buffer) override try {
    return pool_->AllocateBuffer(size, buffer);
  }
  CATCH_RETURN()
  HRESULT ReleaseBuffer(void* buffer) override try {
    pool_->ReleaseBuffer(buffer);
    return S_OK;
  }
  CATCH_RETURN()
  HRESULT Commit() override { return S_OK; }
  HRESULT Decommit() override {
    pool_->Decommit();
    return S_OK;
  }

  HRESULT ScheduledFrameCompleted(IDeckLinkVideoFrame*, Completion) override { return S_OK; }
  HRESULT ScheduledPlaybackHasStopped() override { return S_OK; }
  HRESULT RenderAudioSamples(BOOL) override { return S_OK; }

  const std::shared_ptr<FramePool>& Pool() const { return pool_; }

 protected:
  explicit CardCallbacks(std::shared_ptr<FramePool> pool) : pool_(std::move(pool)) {}
  ~CardCallbacks() = default;

 private:
  const std::shared_ptr<FramePool> pool_;
};

// The card is given this in place of the renderer, which its references would keep alive for ever.
class CardLink : public ComObjectRoot, public CardCallbacks {
 public:
  using Interfaces = InterfaceMap<IDeckLinkMemoryAllocator, IDeckLinkVideoOutputCallback,
                                  IDeckLinkAudioOutputCallback>;

  explicit CardLink(std::shared_ptr<FramePool> pool) : CardCallbacks(std::move(pool)) {}
};

}  // namespace zd::decklink::playout
