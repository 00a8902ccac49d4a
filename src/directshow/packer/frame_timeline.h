// Gives the frames of the main input times that follow on from each other.
#pragma once

#include "directshow/packer/received_frame.h"

namespace zd {

class FrameTimeline {
 public:
  // Live frames and breaks keep their start, and so does a network frame that is at least
  // `maxNetworkGap` away from the previous one. The span may come out empty.
  FrameTimes Place(const ReceivedFrame& frame, int64_t maxNetworkGap);

 private:
  FrameTimes FollowOn(FrameTimes times, int64_t maxNetworkGap);

  int64_t lastStop_ = 0;
  int64_t offset_ = 0;
};

}  // namespace zd
