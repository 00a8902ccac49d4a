/*
 * Times frames by a running count of audio samples or by the card's clock relative to its first
 * reading; both are kept up to date whichever clock a call asks for.
 */
#include "media/timing/capture_timeline.h"

namespace zd {
namespace {

constexpr AudioProps kCardAudio = {.channels = 2, .rate = 48000, .bits = 16};

}  // namespace

FrameTimes CaptureTimeline::Next(const CapturedFrameTiming& frame, Clock clock) {
  const int64_t samplesBefore = audioSamples_;
  if (frame.audioSamples > 0) {
    audioSamples_ += frame.audioSamples;
  } else if (frame.rate > 0) {
    audioSamples_ += audioCalc_.SamplesPerFrame(kCardAudio, FrameDurationFromRate(frame.rate));
  }

  if (frame.hardware && !hardwareOrigin_) hardwareOrigin_ = frame.hardware->time;
  if (frame.hardware && clock == Clock::Hardware) {
    const int64_t start = frame.hardware->time - *hardwareOrigin_;
    return {start, start + frame.hardware->duration};
  }
  // Both ends derive from the running total, so rounding does not add up and frames meet without
  // gaps.
  return {AudioTimeFromSamples(kCardAudio, samplesBefore),
          AudioTimeFromSamples(kCardAudio, audioSamples_)};
}

}  // namespace zd
