// Rides over bad readings of a card's clock with a software clock that is kept in step with it.
#pragma once

#include "decklink/playout/stat_node.h"

namespace zd::decklink::playout {

inline constexpr std::wstring_view kStatClockCorrections = L"bmd.hw_correct_cnt";

// In 100-ns units.
struct CardTime {
  // The number of the frame that the card is in.
  int64_t Slot() const;

  int64_t time = 0;
  int64_t timeInFrame = 0;
  int64_t frameDuration = 0;  // Above 0.
};

class ClockCorrector {
 public:
  // A reading whose time in frame is a whole frame is bad. From then on the answer is predicted,
  // until the card is back in phase; the whole frames by which it has slipped are added ever after.
  // `now` is the time on any steady clock.
  CardTime CorrectHardwareClock(CardTime reading, int64_t now, const StatNode& stat);

 private:
  enum class State { Unset, Following, Predicting };

  CardTime Predict(int64_t now, int64_t frameDuration) const;
  bool Rejoin(CardTime& reading, const CardTime& predicted);

  State state_ = State::Unset;
  int64_t aheadOfNow_ = 0;  // Of the card's time, at the last good reading.
  int64_t frameStart_ = 0;  // Of the frame that the card was in then.
  int64_t slippedFrames_ = 0;
};

}  // namespace zd::decklink::playout
