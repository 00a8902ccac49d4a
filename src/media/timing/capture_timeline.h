// Gives each frame captured from a card its start and stop: by the audio delivered before it, or by
// the card's clock.
#pragma once

#include "media/audio/audio_calc.h"

#include <optional>

namespace zd {

struct HardwareTime {
  int64_t time = 0;
  int64_t duration = 0;
};

struct CapturedFrameTiming {
  // Of 48 kHz. A frame without any counts as many as its share at the rate, when that is known.
  int32_t audioSamples = 0;
  double rate = 0;
  std::optional<HardwareTime> hardware;
};

// Lasts for one run of an input.
class CaptureTimeline {
 public:
  enum class Clock { Audio, Hardware };

  // Both clocks start at 0 and both keep running, so the choice may change from frame to frame.
  // The timecode and the flags are left to the caller.
  FrameTimes Next(const CapturedFrameTiming& frame, Clock clock);

 private:
  MAudioCalc audioCalc_;
  int64_t audioSamples_ = 0;
  std::optional<int64_t> hardwareOrigin_;
};

}  // namespace zd
