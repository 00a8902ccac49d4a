// Shares a stream's samples out among its frames without drift.
#pragma once

#include "foundation/media_time.h"

namespace zd {

class MAudioCalc {
 public:
  // The whole samples in a duration. What is left over is carried into the next call, so 48 kHz at
  // 29.97 frames a second gives 1601 and 1602 in turn. 0 without a sample rate.
  int32_t SamplesPerFrame(const AudioProps& props, double duration);

  // The duration of the audio that belongs to a frame: from the end of the previous frame when this
  // one follows on, and otherwise from its own start.
  int64_t NextFrameSpan(const FrameTimes& times);

 private:
  double carry_ = 0;
  int64_t lastEnd_ = kNoTime;
};

}  // namespace zd
