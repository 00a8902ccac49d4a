// Joins each decoded picture with the decoded audio of its span of time.
#pragma once

#include "foundation/locks.h"
#include "interfaces/frame.h"
#include "media/audio/audio_buffer.h"
#include "media/audio/audio_calc.h"
#include "platform/com/com_ptr.h"

#include <deque>

namespace zd::streaming {

// Any thread may call anything. While one stream is missing, the last few seconds of the other are
// kept.
class FrameAssembler {
 public:
  // The frame has its times.
  void PutVideo(ComPtr<IMFrame_I> frame);
  void PutAudio(const AudioProps& format, std::span<const uint8_t> samples, int64_t time);

  // The oldest frame with its audio set; empty until all of that audio has come.
  ComPtr<IMFrame_I> TakeFrame();

  void Reset();

 private:
  struct PendingFrame {
    FrameTimes times;
    ComPtr<IMFrame_I> frame;
  };

  // These run under the lock.
  int64_t AudioEnd() const { return audioClock_ + audio_.GetDuration(); }
  void AlignAudio(int64_t start);
  void AttachAudio(const PendingFrame& pending);
  void ConsumeAudio(int32_t samples);

  SlimLock lock_;
  std::deque<PendingFrame> pending_;
  MAudioBuffer2 audio_;
  int64_t audioClock_ = 0;  // The time of the first sample held.
  MAudioCalc calc_;
};

}  // namespace zd::streaming
