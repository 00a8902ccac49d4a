// Gives the frames of one run of an input their times and timecodes.
#pragma once

#include "decklink/capture/arrival_pairing.h"
#include "interfaces/frame.h"
#include "media/timecode/capture_timecode.h"
#include "media/timing/capture_timeline.h"
#include "proptree/node.h"

namespace zd::decklink::capture {

// The owner serialises its calls.
class FrameClock {
 public:
  explicit FrameClock(DisplayMode mode = DisplayMode::None);

  // Once for each frame that is handed on. For a captured picture it also notes on the frame when
  // that came; a frame without one has no timecode.
  FrameTimes Stamp(const Arrival& arrival, const XMLNodeImpl& settings, IMFrame_I& frame);

 private:
  FrameTimecode ReadTimecode(IDeckLinkVideoInputFrame& video, const FrameTimes& times,
                             const XMLNodeImpl& settings);

  double rate_;
  CaptureTimeline timeline_;
  CaptureTimecode timecode_;
  std::optional<int64_t> firstHardwareTime_;
  std::optional<TimeOfDay> firstTimeOfDay_;
};

}  // namespace zd::decklink::capture
