// The statistics of the stream that the renderer plays: its formats, its breaks, and how sound,
// picture and clocks keep together.
#pragma once

#include "decklink/playout/outgoing_frame.h"
#include "decklink/playout/timing_statistics.h"
#include "foundation/clock.h"
#include "media/timing/time_corrector.h"

namespace zd::decklink::playout {

// The owner serialises its calls.
class RendererStat {
 public:
  // Starts anew when the frame rate or the sample rate changes, and when a client has set "reset".
  void UpdateStatistics(const OutgoingFrame& frame, const StatNode& stat);

 private:
  // All that a reset forgets.
  struct Stream {
    FrameTimes previous;
    MTimeCorrector corrector;
    int64_t videoFrames = 0;
    int64_t audioSamples = 0;
    std::optional<int64_t> lastHardwareTime;
    TimingStatistics timing;
  };

  void ResetIfDue(const AVProps& props, XMLNodeImpl& node);
  void CountBreaks(const OutgoingFrame& frame, const StatNode& stat);
  void CountMedia(const OutgoingFrame& frame, int64_t videoTime, const StatNode& stat);
  void CompareWithHardware(const OutgoingFrame& frame, const StatNode& stat);

  double frameRate_ = 0;
  int32_t sampleRate_ = 0;
  Stream stream_;
  // The start of the first frame after a break, and the time since it was played.
  int64_t syncOrigin_ = 0;
  PreciseClock syncClock_;
  const PreciseClock outputClock_;
};

// Such as "1920(3840)x1080(HDYC)@25.000iT (16:9)".
std::wstring FormatVideoText(const VideoProps& props);

}  // namespace zd::decklink::playout
