#include "decklink/playout/clock_corrector.h"

#include "foundation/rounding.h"

namespace zd::decklink::playout {
namespace {

// A time so little before the start of a frame counts as in it.
constexpr int64_t kSlack = kTicksPerMillisecond;
// In frames.
constexpr double kPhaseTolerance = 0.1;

}  // namespace

int64_t CardTime::Slot() const { return (time - timeInFrame + kSlack) / frameDuration; }

CardTime ClockCorrector::CorrectHardwareClock(CardTime reading, int64_t now, const StatNode& stat) {
  const CardTime predicted = Predict(now, reading.frameDuration);
  reading.time += slippedFrames_ * reading.frameDuration;

  if (reading.timeInFrame == reading.frameDuration) {
    if (state_ != State::Unset) state_ = State::Predicting;
  } else if (state_ != State::Predicting) {
    state_ = State::Following;
  } else if (Rejoin(reading, predicted)) {
    state_ = State::Following;
    stat.Count(kStatClockCorrections);
  }
  stat.Set(L"bmd.hw_correct_frm", slippedFrames_);
  if (state_ == State::Predicting) return predicted;

  aheadOfNow_ = reading.time - now;
  frameStart_ = reading.time - reading.timeInFrame;
  return reading;
}

CardTime ClockCorrector::Predict(int64_t now, int64_t frameDuration) const {
  const int64_t time = now + aheadOfNow_;
  return {time, (time - frameStart_ + kSlack) % frameDuration - kSlack, frameDuration};
}

bool ClockCorrector::Rejoin(CardTime& reading, const CardTime& predicted) {
  const double slip = static_cast<double>(predicted.time - reading.time) / reading.frameDuration;
  const int64_t frames = RoundToInt64(slip);
  if (std::abs(slip - frames) >= kPhaseTolerance) return false;
  slippedFrames_ += frames;
  reading.time += frames * reading.frameDuration;
  return true;
}

}  // namespace zd::decklink::playout
