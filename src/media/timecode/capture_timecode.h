// Gives each captured frame its timecode: the card's, or else a count that started at the time of
// day of the first frame.
#pragma once

#include "media/timecode/timecode.h"

#include <optional>

namespace zd {

struct TimeOfDay {
  int hours = 0;
  int minutes = 0;
  int seconds = 0;
  int milliseconds = 0;
};

// Lasts for one run of an input. One of the two functions is called for each frame. `rate` is the
// nominal rate of the display mode; the frame's own duration, which follows its audio, serves only
// when that is 0.
class CaptureTimecode {
 public:
  FrameTimecode FromCard(const CardTimecode& card, const FrameTimes& times, double rate);
  FrameTimecode FromClock(const TimeOfDay& now, const FrameTimes& times, double rate,
                          bool dropFrame);

 private:
  FrameTimecode Counted(FrameTimecode timecode);

  std::optional<int64_t> base_;  // The frame number at time 0.
  uint32_t counter_ = 0;
};

}  // namespace zd
