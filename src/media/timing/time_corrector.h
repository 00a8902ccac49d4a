// Maps the times of a source's frames, with their jumps and breaks, onto one continuous timeline.
#pragma once

#include "interfaces/media_types.h"

#include <optional>

namespace zd {

class MTimeCorrector {
 public:
  // Why the source was tied to the timeline anew.
  enum class Reason { None, Start, Break, Discontinuity, Drift };

  struct Correction {
    int64_t start = 0;
    int64_t stop = 0;
    Reason reason = Reason::None;
  };

  // The timeline's first frame starts at that time.
  explicit MTimeCorrector(int64_t start = 0) : next_(static_cast<double>(start)) {}

  // A frame that lies more than a positive threshold from where it was expected is moved there.
  // Frames without times and flags follow each other at the props' rate.
  Correction CorrectTime(const VideoProps& props, const FrameTimes& times, int64_t threshold);

  // The same with flags: only the timeline's first frame and a pause keep a break, and a jump that
  // was closed up leaves kSlotsSkipped.
  FrameTimes CorrectFrameTime(const VideoProps& props, const FrameTimes& times, int64_t threshold,
                              Reason* reason = nullptr);

 private:
  Reason ReasonToRestart(const FrameTimes& times, int64_t threshold) const;

  std::optional<int64_t> offset_;  // Added to the source's times.
  double next_;                    // Where the next frame is expected.
};

}  // namespace zd
