// Where the arrivals of an input come from: the card's own test signal, or a cable.
#pragma once

#include "simulators/common/test_picture.h"
#include "simulators/decklink/driver/board.h"

namespace zd::sim {

// One frame on the wire.
struct Incoming {
  DisplayMode mode = DisplayMode::Unknown;
  bool rgb = false;
  Arrival arrival;  // Its `paint` and `sound` write the whole picture and all samples.
};

// Belongs to the input's thread.
class SignalGenerator {
 public:
  // `enabled` sets the pace while there is no signal.
  Incoming Next(const Signal& signal, DisplayMode enabled);
  // Puts the test picture and tone beneath what a script has added to the arrival.
  void Finish(const Signal& signal, Arrival& arrival);

 private:
  const TestPicture& PictureFor(const VideoProps& format);

  static constexpr int64_t kFirstHardwareTime = 4321 * kTicksPerSecond;

  uint32_t number_ = 0;
  int64_t nextSample_ = 0;
  int64_t hardwareTime_ = kFirstHardwareTime;
  VideoProps pictureFormat_;
  std::optional<TestPicture> picture_;
};

// The result refers to the played frame.
Incoming FromCable(const PlayedFrame& played);

}  // namespace zd::sim
