// Puts a client's picture into a card frame: lent as it is when it can be, and otherwise converted,
// keyed and captioned in a buffer of the card's.
#pragma once

#include "decklink/common/choices.h"
#include "decklink/playout/frame_pool.h"
#include "decklink/playout/outgoing_frame.h"
#include "decklink/playout/pacer.h"
#include "media/ancillary/cea608.h"
#include "media/video/converter_context.h"
#include "platform/decklink/output.h"

namespace zd::decklink::playout {

struct PictureJob {
  VideoProps target;
  Keying keying = Keying::Disabled;
  std::optional<Cea608Pairs> line21;
};

// The owner serialises its calls. The client's picture is never written.
class PictureWriter {
 public:
  PictureWriter(const XMLNodeImpl& settings, FramePool& pool, Pacer& pacer)
      : settings_(settings), pool_(pool), pacer_(pacer) {}

  // Waits about a second for the card to give back a buffer, and then answers E_OUTOFMEMORY.
  HRESULT MakeCardFrame(IDeckLinkOutput& output, const OutgoingFrame& frame, PictureJob job,
                        ComPtr<IDeckLinkMutableVideoFrame>& cardFrame);

 private:
  HRESULT CreateCardFrame(IDeckLinkOutput& output, const VideoProps& props,
                          ComPtr<IDeckLinkMutableVideoFrame>& cardFrame);
  HRESULT Convert(const void* from, void* to, const VideoProps& source, const VideoProps& target);
  HRESULT ConvertToV210(const void* from, void* to, const VideoProps& source,
                        const VideoProps& target, ScalingMethod method);

  const XMLNodeImpl& settings_;
  FramePool& pool_;
  Pacer& pacer_;
  ConverterContext converter_;
  CBLOBHolder<> eightBit_;  // A picture on its way to v210.
};

}  // namespace zd::decklink::playout
