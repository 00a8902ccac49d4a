// Gets a card's audio onto the frames: keeps what came without a picture, and delays it on request.
#pragma once

#include "foundation/ring_buffer.h"
#include "interfaces/frame.h"
#include "media/audio/audio_buffer.h"
#include "platform/decklink/frames.h"

namespace zd::decklink::capture {

// The owner serialises its calls.
class FrameAudioPath {
 public:
  // With the format that the card's audio was enabled with, the only one its packets can have.
  // What is being kept for the next picture stays.
  void Restart(const AudioProps& format);

  void Keep(IDeckLinkAudioInputPacket& packet);
  // Gives the frame what was kept and then the packet, which may be null.
  HRESULT Attach(IDeckLinkAudioInputPacket* packet, double delaySeconds, IMFrame_I& frame);

 private:
  using Bytes = std::span<const uint8_t>;

  Bytes BytesOf(IDeckLinkAudioInputPacket* packet) const;
  Bytes AfterKept(Bytes sound);
  HRESULT AttachDelayed(Bytes sound, size_t delayBytes, IMFrame_I& frame);

  AudioProps format_;
  MAudioBuffer2 kept_;
  CRingBuffer delayLine_;
};

}  // namespace zd::decklink::capture
