// The AutoCirculate ring of one channel and direction, with its vertical interrupt.
#pragma once

#include "platform/ntv2/card.h"
#include "simulators/common/ticker.h"

#include <deque>
#include <optional>

namespace zd::sim {

// Any thread may call.
class CirculateRing {
 public:
  struct Arrival {
    int64_t number = 0;
    ntv2::Rp188 timecode{};
    uint32_t dropped = 0;
    int32_t levelAfter = 0;
  };

  // Asked on every tick of an input. Nothing without a signal; zeros for one without timecode.
  using Feed = std::function<std::optional<ntv2::Rp188>(int64_t frame)>;

  // A ring without a feed is an output.
  CirculateRing(Pace pace, Feed feed);

  HRESULT Init(const ntv2::CirculateSetup& setup, double framePeriod);
  HRESULT Start();
  void Stop();
  int Step(int frames) { return ticker_.Step(frames); }

  ntv2::CirculateStatus Status() const;
  ntv2::AudioSystem AudioSystem() const;
  HRESULT WaitForVertical();

  // Of an input: its oldest frame.
  std::optional<Arrival> Pop();
  // Of an output: the level with the new frame, or nothing when that has no room.
  std::optional<int32_t> Push();

 private:
  void Tick();
  int32_t Level() const { return static_cast<int32_t>(frames_.size()); }
  // One frame is always in the card's own hands.
  bool IsFull() const { return Level() >= setup_.endFrame - setup_.startFrame; }

  const Feed feed_;
  const DWORD waitMilliseconds_;

  mutable SlimLock lock_;
  ConditionVariable interrupted_;
  ntv2::CirculateSetup setup_;
  ntv2::CirculateState state_ = ntv2::CirculateState::Disabled;
  double framePeriod_ = 0;
  std::deque<Arrival> frames_;
  int64_t ticks_ = 0;
  int64_t interrupts_ = 0;
  uint32_t dropped_ = 0;
  ntv2::Rp188 timecode_{};
  Ticker ticker_;  // Its thread takes the lock, so it is never called under it.
};

}  // namespace zd::sim
