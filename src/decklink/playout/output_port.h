// The selected card's output: opened by the first frame, reopened when the frames or a client's
// choices call for it, and fed one frame after another.
#pragma once

#include "decklink/playout/ancillary_output.h"
#include "decklink/playout/open_output.h"
#include "decklink/playout/picture_writer.h"
#include "decklink/playout/renderer_stat.h"
#include "foundation/locked_ptr.h"
#include "framework/active_queue.h"
#include "framework/format_impl.h"
#include "platform/decklink/card.h"

namespace zd::decklink::playout {

// Any thread may call. The object lock is held for a frame's whole output step, waits included;
// whatever closes the output first interrupts those.
class OutputPort {
 public:
  // All that is referred to outlives the port.
  OutputPort(XMLNodeImpl& root, IMFormatImpl& formats, ActiveQueue& queue,
             std::shared_ptr<FramePool> pool);

  // Before the first frame.
  void SetPoolBuffers(int32_t count) { poolBuffers_ = count; }

  // Null without a card. Never waits for a frame.
  ComPtr<IDeckLinkOutput> Output() const { return output_.Get(); }

  // S_FALSE for the card that is selected already.
  HRESULT SelectCard(IDeckLink& card);
  // Describes the card's choices anew, and tests whether its output can be enabled.
  HRESULT Probe();
  // Drops the frames that are queued.
  void Stop();

  void OnPropsChanged(std::wstring_view name, std::wstring_view value);

  // Fails when the output cannot be opened or the picture cannot be put into a card frame. What
  // becomes of it then only shows in the statistics.
  HRESULT ProcessFrame(IFrameBuffer& buffer);

 private:
  // Of the frame that opened the output. The card may have agreed to less, and would again.
  struct Cause {
    OutputFormat preferred;
    int32_t frameChannels = 0;
  };

  std::unique_lock<SlimLock> Enter();
  std::unique_lock<SlimLock> EnterToClose();

  // All of these run under the lock.
  void ApplyKeying(const XMLNodeImpl& choice, Keying keying);
  void ForgetChoices();
  HRESULT ProbeLocked();
  void CloseOutput();

  bool NeedsOtherVideo(const OutgoingFrame& frame);
  bool NeedsMoreChannels(const OutgoingFrame& frame);
  OutputWish WishFor(const OutgoingFrame& frame);
  HRESULT Open(const OutgoingFrame& frame);
  void SetOpeningQueueBounds(const OutgoingFrame& frame, DisplayMode mode);
  void ApplyChoices();
  HRESULT OutputFrame(const OutgoingFrame& frame, const StatNode& stat);

  XMLNodeImpl& root_;
  IMFormatImpl& formats_;
  ActiveQueue& queue_;
  const ComPtr<CardLink> link_;
  int32_t poolBuffers_ = 0;
  Pacer pacer_;
  LockedPtr<IDeckLinkOutput> output_;  // Replaced under the lock.

  SlimLock turnstile_;
  SlimLock lock_;
  Keying keying_ = Keying::Disabled;
  uint32_t lineOut_ = 0;
  bool probed_ = false;  // The probe leaves the card enabled.
  Cause cause_;
  std::unique_ptr<OpenOutput> open_;
  PictureWriter pictures_;
  AncillaryOutput ancillary_;
  RendererStat statistics_;
};

}  // namespace zd::decklink::playout
