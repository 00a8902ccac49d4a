/*
 * Checks the arithmetic that spreads audio over video frames: whole samples per frame that keep
 * their sum exact, and spans that take in small gaps.
 */
#include "media/audio/audio_calc.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

TEST(AudioCalc, CarriesFractionsFromFrameToFrame) {
  MAudioCalc calc;
  int64_t total = 0;
  for (int frame = 0; frame < 100'000; ++frame) {
    const int32_t samples = calc.SamplesPerFrame({2, 48000, 16}, FrameDurationFromRate(29.97));
    ASSERT_TRUE(samples == 1601 || samples == 1602) << frame;
    total += samples;
  }
  // At 30000/1001 frames per second a frame lasts 1601.6 samples, so 1601 and 1602 must alternate
  // without drifting.
  EXPECT_NEAR(total, 100'000 * 1601.6, 1.5);
  EXPECT_EQ(calc.SamplesPerFrame({}, 400'000), 0);
}

TEST(AudioCalc, BridgesSmallGapsBetweenFrames) {
  const struct {
    FrameTimes times;
    int64_t span;
  } frames[] = {
      {{0, 400'000}, 400'000},
      {{500'000, 900'000}, 500'000},
      {{1'000'001, 1'400'001}, 400'000},
      {{1'400'000, 1'800'000}, 400'000},
      {{1'800'010, 2'200'010, {}, kStreamBreak}, 400'000},
      {{2'200'010, 2'250'010}, 333'667},
  };
  // A gap of 100'000 is added to the next frame, one of 100'001 is not.
  MAudioCalc calc;
  for (const auto& frame : frames) {
    EXPECT_EQ(calc.NextFrameSpan(frame.times), frame.span) << frame.times.start;
  }
}

}  // namespace
}  // namespace zd
