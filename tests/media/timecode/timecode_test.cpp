/*
 * Checks the conversion between frame counts, timecodes and BCD, and then the timecodes given to
 * captured frames. Those come from the card's digits or from the time of day. The clock is read
 * for the first frame and frames are counted from there, so irregular frame times must not disturb
 * the numbers.
 */
#include "media/timecode/capture_timecode.h"

#include <gtest/gtest.h>

#include <cmath>

namespace zd {
namespace {

constexpr double k2997 = 30000.0 / 1001;
constexpr double k5994 = 60000.0 / 1001;

TEST(Timecode, ConvertsToAndFromFrameCounts) {
  // Drop-frame counting skips two numbers a minute except in every tenth, so ten minutes are 18000
  // - 18 = 17982 frames and an hour is 107892. Above 30 frames per second two frames share a
  // number: 101 at 50 is 2 seconds and one frame, and the flags tell it from 100. Hours don't wrap
  // at 24, and a rate of 0 counts as 30.
  const struct {
    int64_t frames;
    double rate;
    bool drop;
    FrameTimecode timecode;
  } cases[] = {
      {1799, k2997, true, {0, 0, 59, 29, 0x41}},
      {1800, k2997, true, {0, 1, 0, 2, 0x41}},
      {17982, k2997, true, {0, 10, 0, 0, 0x41}},
      {107892, k2997, true, {1, 0, 0, 0, 0x41}},
      {1800, k2997, false, {0, 1, 0, 0, 0x40}},
      {1800, 30, true, {0, 1, 0, 0, 0x40}},
      {3600, k5994, true, {0, 1, 0, 2, 0x141}},
      {101, 50, false, {0, 0, 2, 0, 0x220}},
      {2160000, 24, true, {25, 0, 0, 0, 0x10}},
      {61, 0, true, {0, 0, 2, 1, 0}},
      {-1, 25, false, kNoTimecode},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(FramesToTimecode(c.frames, c.rate, c.drop), c.timecode) << c.frames;
    EXPECT_EQ(TimecodeToFrames(c.timecode, c.rate), c.frames);
    // Without a rate the flags in the timecode have to be enough to find it.
    EXPECT_EQ(TimecodeToFrames(c.timecode, 0), c.frames);
  }
  EXPECT_EQ(TimecodeToFrames({0, 1, 0, 2}, k2997, DropFrame::Yes), 1800);
  // The argument overrides the flags: without dropping, one minute and two frames are 1800 + 2.
  EXPECT_EQ(TimecodeToFrames({0, 1, 0, 2, 0x41}, k2997, DropFrame::No), 1802);
}

TEST(Timecode, DropFrameNumbersRoundTripAndSkipTheRightOnes) {
  // 120'000 frames reach past the hour at 107892.
  for (int64_t frame = 0; frame < 120'000; ++frame) {
    const FrameTimecode timecode = FramesToTimecode(frame, k2997, true);
    ASSERT_EQ(TimecodeToFrames(timecode, k2997), frame);
    ASSERT_FALSE(timecode.minutes % 10 != 0 && timecode.seconds == 0 && timecode.frames < 2);
  }
}

TEST(Timecode, ConvertsToAndFromBcd) {
  EXPECT_EQ(TimecodeToBcd({23, 58, 47, 29}), 0x23584729u);
  // The top bit of the hours byte is ignored, so 0xA3 reads as 23.
  EXPECT_EQ(TimecodeFromBcd(0xA3584729), (FrameTimecode{23, 58, 47, 29}));
  EXPECT_EQ(TimecodeToBcd(kNoTimecode), kNoBcdTimecode);
  EXPECT_EQ(TimecodeFromBcd(kNoBcdTimecode), kNoTimecode);
}

TEST(CaptureTimecode, KeepsTheCardsDigitsAndCountsFrames) {
  CaptureTimecode capture;
  const CardTimecode card = {0, 1, 0, 2, true};
  EXPECT_EQ(capture.FromCard(card, {}, k2997), (FrameTimecode{0, 1, 0, 2, 0x1041, 0}));
  // Without a rate the frame's length supplies it: 200'000 ticks are a fiftieth of a second, while
  // 10 ticks give no usable rate. The last field counts the calls, although the card's digits
  // stand still.
  EXPECT_EQ(capture.FromCard(card, {0, 200'000}, 0), (FrameTimecode{0, 1, 0, 2, 0x1120, 1}));
  EXPECT_EQ(capture.FromCard(card, {0, 10}, 0), (FrameTimecode{0, 1, 0, 2, 0x1000, 2}));
  EXPECT_EQ(TimecodeToCard(TimecodeFromCard(card, k5994)), card);
}

TEST(CaptureTimecode, StartsAtTheTimeOfDay) {
  // The milliseconds become a frame number: half a second at 29.97 is 14.985, rounded to 15, and
  // 0.8 seconds at 50 is frame 40, written as 20.
  const struct {
    double rate;
    int milliseconds;
    FrameTimecode first;
  } cases[] = {
      {30, 0, {12, 0, 0, 0, 0x40}},
      {k2997, 500, {12, 0, 0, 15, 0x41}},
      {50, 800, {12, 0, 0, 20, 0x120}},
      {0, 800, {12}},
  };
  for (const auto& c : cases) {
    CaptureTimecode capture;
    EXPECT_EQ(capture.FromClock({12, 0, 0, c.milliseconds}, {}, c.rate, true), c.first) << c.rate;
  }
}

TEST(CaptureTimecode, CountsOnByOneWhateverTheAudioCadence) {
  for (const double rate : {k2997, k5994}) {
    const auto startOf = [&](int frame) {
      // Cuts a frame's start down to a whole audio sample, so frame lengths vary by one sample.
      return static_cast<int64_t>(std::floor(frame * 48000 / rate) * kTicksPerSecond / 48000);
    };
    CaptureTimecode capture;
    for (int frame = 0; frame < 5000; ++frame) {
      const FrameTimecode timecode =
          capture.FromClock({1, 0, frame}, {startOf(frame), startOf(frame + 1)}, rate, true);
      ASSERT_EQ(TimecodeToFrames(timecode, rate), (CountsFields(rate) ? 2 : 1) * 107892 + frame);
    }
  }
}

}  // namespace
}  // namespace zd
