// A client's frame on its way to the card, read once for all the steps of that way.
#pragma once

#include "interfaces/frame.h"
#include "platform/com/com_ptr.h"

#include <span>

namespace zd::decklink::playout {

struct OutgoingFrame {
  // Throws when the frame cannot be read.
  explicit OutgoingFrame(IFrameBuffer& frame);

  bool HasPicture() const { return picture.size() > 1; }
  bool IsLive() const { return times.flags & kLiveFrame; }
  bool StartsStream() const { return (times.flags & kStreamStateMask) == kStreamBreak; }
  // Empty while the stream pauses, and when the audio props are not valid.
  std::span<const uint8_t> SoundToPlay() const;
  // Of all its audio, played or not.
  int64_t SampleCount() const;

  ComPtr<IFrameBuffer> buffer;
  FrameTimes times;
  AVProps props;  // The video props are completed.
  std::span<const uint8_t> picture;
  std::span<const uint8_t> sound;
};

}  // namespace zd::decklink::playout
