/*
 * Tests how the uneven times of captured frames become a continuous timeline. The corrector shifts
 * a stream to its own start, closes jumps above a threshold and reports the reason; the timeline
 * picks either the audio's length or the card's clock. Both remember earlier frames, so the order
 * of the calls matters.
 */
#include "media/timing/capture_timeline.h"
#include "media/timing/time_corrector.h"

#include <gtest/gtest.h>

namespace zd {
namespace {

using enum MTimeCorrector::Reason;

TEST(TimeCorrector, ClosesUpJumpsAndSaysWhy) {
  // The first frame fixes a shift of 6'999'500. The second then starts 100'000 after the first
  // one's end, which is just allowed; the third would start 100'001 late and is moved up. The
  // length of 900 is replaced by 400'000, and INT64_MIN must not overflow.
  const struct {
    int64_t start, stop;
    uint64_t flags;
    FrameTimes corrected;
    MTimeCorrector::Reason reason;
  } frames[] = {
      {7'000'000, 7'400'000, 0x121, {500, 400'500, {}, 0x101}, Start},
      {7'500'000, 7'500'900, 0, {500'500, 900'500, {}, 0}, None},
      {8'000'001, 8'200'001, 0, {900'500, 1'100'500, {}, 0x80}, Drift},
      {8'200'001, 8'400'001, 0x1, {1'100'500, 1'300'500, {}, 0x80}, Break},
      {0, 200'000, 0x2, {1'300'500, 1'500'500, {}, 0x2}, Discontinuity},
      {0, 200'000, 0x40, {1'500'500, 1'700'500, {}, 0x40}, Drift},
      {0, 200'000, 0x21, {1'700'500, 1'900'500, {}, 0xA1}, Break},
      {INT64_MIN, INT64_MIN, 0, {1'900'500, 2'300'500, {}, 0x80}, Drift},
  };
  MTimeCorrector corrector(500);
  for (const auto& frame : frames) {
    MTimeCorrector::Reason reason{};
    EXPECT_EQ(corrector.CorrectFrameTime({}, {frame.start, frame.stop, {}, frame.flags}, 100'000,
                                         &reason),
              frame.corrected)
        << "frame " << &frame - frames;
    EXPECT_EQ(reason, frame.reason);
  }
}

TEST(TimeCorrector, LeavesJumpsWithoutAThreshold) {
  MTimeCorrector corrector;
  corrector.CorrectTime({}, {100, 400'100}, 0);
  EXPECT_EQ(corrector.CorrectTime({}, {90'000'100, 90'400'100}, 0).start, 90'000'000);
}

TEST(TimeCorrector, SpacesFramesWithoutTimesAtTheExactRate) {
  MTimeCorrector corrector;
  // A frame lasts 333'666.67 ticks; adding up rounded lengths would give 667'334 for the third.
  for (const int64_t start : {0, 333'667, 667'333, 1'001'000}) {
    EXPECT_EQ(corrector.CorrectTime({.rate = 29.97}, {}, 0).start, start);
  }
}

TEST(CaptureTimeline, FollowsTheAudioOrTheCardsClock) {
  using enum CaptureTimeline::Clock;
  CaptureTimeline timeline;
  // 1601 samples at 48000 Hz last 333'542 ticks, which wins over the card's 400'000.
  EXPECT_EQ(timeline.Next({1601, 25, {{9'000'000, 400'000}}}, Audio), (FrameTimes{0, 333'542}));
  EXPECT_EQ(timeline.Next({0, 25, {{9'800'000, 400'000}}}, Hardware),
            (FrameTimes{800'000, 1'200'000}));
  // Without a card time it goes on from the sum of the lengths so far, 333'542 + 400'000.
  EXPECT_EQ(timeline.Next({0, 50}, Hardware), (FrameTimes{733'542, 933'542}));
}

}  // namespace
}  // namespace zd
