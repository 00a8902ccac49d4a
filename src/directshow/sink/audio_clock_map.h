// Learns how the audio device's time runs against the graph's clock, so that pictures can be timed
// by the audio.
#pragma once

#include "foundation/locks.h"

#include <deque>

namespace zd {

// The audio threads add points while the video thread maps.
class AudioClockMap {
 public:
  // Refuses a point that goes back in either time.
  bool AddPoint(int64_t clock, int64_t audio);
  // The clock's own time while there are no points.
  int64_t MapClock(int64_t clock) const;
  void Clear();

 private:
  struct Point {
    int64_t clock;
    int64_t audio;
  };

  mutable SlimLock lock_;
  std::deque<Point> points_;
  std::deque<double> ratios_;
};

}  // namespace zd
