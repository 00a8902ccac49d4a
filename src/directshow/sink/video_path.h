// Makes frames of the samples of the video pin: copied or decoded, and timed by the audio clock.
#pragma once

#include "directshow/sink/audio_clock_map.h"
#include "directshow/sink/stream_sample.h"
#include "interfaces/core_objects.h"
#include "interfaces/frame.h"

namespace zd {

// Belongs to the video pin's streaming thread.
class VideoPath {
 public:
  VideoPath(const XMLNodeImpl& settings, const AudioClockMap& clockMap)
      : settings_(settings), clockMap_(clockMap) {}

  void Restart() { lastStop_ = 0; }
  // Null when the sample is dropped.
  ComPtr<IFrameBuffer> MakeFrame(const StreamSample& sample, bool expectsAudio);

 private:
  std::optional<FrameTimes> TimesFor(const StreamSample& sample, bool expectsAudio);
  ComPtr<IFrameBuffer> Decode(const StreamSample& sample, const VideoProps& props,
                              const FrameTimes& times);
  bool EnsureDecoder();

  const XMLNodeImpl& settings_;
  const AudioClockMap& clockMap_;
  std::atomic<int64_t> lastStop_ = 0;
  ComPtr<IMjpegDecoder> decoder_;
};

}  // namespace zd
