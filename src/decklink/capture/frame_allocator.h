// Lets the card capture straight into the SDK core's frames, so that no picture is copied.
#pragma once

#include "interfaces/frame.h"
#include "platform/decklink/frames.h"
#include "proptree/node.h"

#include <map>

namespace zd::decklink::capture {

// A part of the live source, whose IUnknown it shares. Any thread may call.
class IDeckLinkMemoryAllocatorFrame : public IDeckLinkMemoryAllocator {
 public:
  // Every buffer is a new frame's, since readers may still hold the frames of earlier ones.
  HRESULT AllocateBuffer(uint32_t size, void** buffer) override;
  HRESULT ReleaseBuffer(void* buffer) override;
  HRESULT Commit() override;
  // Waits a while for the card to return its buffers.
  HRESULT Decommit() override;

  // The frame whose picture starts there; empty when the card has no such buffer from us.
  ComPtr<IMFrame_I> FindFrameByBytes(const void* bytes) const;

 protected:
  explicit IDeckLinkMemoryAllocatorFrame(XMLNodePtr settings)
      : allocatorSettings_(std::move(settings)) {}
  ~IDeckLinkMemoryAllocatorFrame() = default;

 private:
  using Buffers = std::map<const void*, ComPtr<IFrameBuffer>>;

  bool IsExhausted() const;

  const XMLNodePtr allocatorSettings_;
  mutable SlimLock buffersLock_;
  ConditionVariable allReturned_;
  Buffers buffers_;
  int32_t maxFrames_ = 0;
};

}  // namespace zd::decklink::capture
