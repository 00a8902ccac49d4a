// The hand-over from a put to the output thread: one pending frame, and the audio of all frames
// put, which the card takes in its own cadence.
#pragma once

#include "aja/picture_stager.h"
#include "foundation/locks.h"
#include "media/audio/audio_buffer.h"
#include "platform/ntv2/card.h"

namespace zd::aja {

struct OutputFrame {
  CardPicture picture;
  ntv2::Rp188 timecode{};
};

class FrameSlot {
 public:
  static constexpr DWORD kPutMilliseconds = 500;

  // Forgets the frame and all audio. Without channels no audio is kept.
  void Reset(const AudioProps& cardAudio = {});

  // kErrorTimeout when the previous frame is not taken in time.
  HRESULT Put(OutputFrame frame, const AudioProps& audioProps, std::span<const uint8_t> audio);

  // With a frame it also fills the audio, with silence where samples are missing. Audio that keeps
  // being left over is dropped before it is noticeably late.
  std::optional<OutputFrame> Take(std::span<uint8_t> audio);

 private:
  // The fewest samples that any of the latest frames left behind.
  struct Backlog {
    int32_t frames = 0;
    int32_t leastSamples = INT32_MAX;
  };

  void DropStandingBacklog();

  SlimLock lock_;
  ConditionVariable taken_;
  std::optional<OutputFrame> pending_;
  MAudioBuffer2 audio_;
  Backlog backlog_;
};

}  // namespace zd::aja
