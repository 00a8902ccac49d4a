// Where the thread of a second video input leaves its picture for the main input's thread, which
// puts it beside its own.
#pragma once

#include "directshow/packer/interruptions.h"
#include "directshow/packer/received_frame.h"
#include "foundation/locked_ptr.h"

namespace zd {

class SecondInput {
 public:
  explicit SecondInput(const Interruptions& interruptions) : interruptions_(interruptions) {}

  // Waits until the picture has been used. S_FALSE when it is refused or the wait interrupted.
  HRESULT Offer(const ReceivedFrame& frame);

  // Waits for a picture; false when interrupted. When both are of one packed format and the rows
  // have room, it goes into their right half and the props are widened.
  bool JoinTo(std::span<uint8_t> picture, VideoProps& props);

  void RefuseUntilBreak() { needsBreak_ = true; }

 private:
  void DropPending();

  const Interruptions& interruptions_;
  std::atomic<bool> needsBreak_ = false;

  SlimLock lock_;  // Makes the three below change together.
  LockedPtr<IFrameBuffer> pending_;
  Signal ready_;
  Signal consumed_{true};
};

}  // namespace zd
