// Makes frames of the samples of one audio pin: timed by their count, and delayed on request.
#pragma once

#include "directshow/sink/audio_clock_map.h"
#include "directshow/sink/stream_sample.h"
#include "foundation/ring_buffer.h"
#include "interfaces/frame.h"

namespace zd {

// Belongs to the pin's streaming thread.
class AudioPath {
 public:
  explicit AudioPath(const XMLNodeImpl& settings) : settings_(settings) {}

  void Restart();
  // Null when the sample is dropped. The map, if there is one, is told when the sample arrived.
  ComPtr<IFrameBuffer> MakeFrame(const StreamSample& sample, AudioClockMap* clockMap);

 private:
  FrameTimes CountSamples(const StreamSample& sample);
  bool Fill(std::span<uint8_t> target, const StreamSample& sample);

  const XMLNodeImpl& settings_;
  int64_t position_ = 0;  // In samples, at `rate_`.
  int64_t rate_ = 0;
  CRingBuffer delayLine_;
};

}  // namespace zd
