// Riding over bad readings of a card's clock, on a steady clock that the test sets.
#include "decklink/playout/clock_corrector.h"
#include "proptree/node.h"

#include <gtest/gtest.h>

namespace zd::test {
namespace {

using decklink::playout::CardTime;
using decklink::playout::ClockCorrector;
using decklink::playout::StatNode;

constexpr int64_t kFrame = 400'000;
constexpr int64_t kOrigin = 1'000'000'000;  // The card's time when the steady clock reads 0.

struct Reading {
  const char* what;
  int64_t now;  // On the steady clock.
  CardTime card;
  CardTime expected;
  int corrections = 0;
  int slippedFrames = 0;
};

// A card in frame 0 of its own, 100 µs in.
CardTime At(int64_t sinceOrigin, int64_t timeInFrame) {
  return {kOrigin + sinceOrigin, timeInFrame, kFrame};
}
// The time within the frame equals the frame's whole duration, one past the last valid value,
// which marks the reading as bad.
CardTime Bad(int64_t sinceOrigin) { return At(sinceOrigin, kFrame); }

TEST(ClockCorrector, PredictsOverBadReadingsAndRejoinsTheCardInPhase) {
  // The first reading puts the card 100'000 ahead of the steady clock, and predictions keep that
  // distance. At 400'000 this gives 500'000, or 100'000 into a frame; the card claims 300'000 into
  // one, so it is not believed. At 1'000'000 the phase agrees, but the card reads 700'000 against
  // 1'100'000, so one frame of 400'000 is added, and to the next reading too.
  const Reading readings[] = {
      {"good", 0, At(100'000, 100'000), At(100'000, 100'000)},
      {"bad, predicted", 250'000, Bad(0), At(350'000, 350'000)},
      {"out of phase, still predicted", 400'000, At(300'000, 300'000), At(500'000, 100'000)},
      {"in phase again", 500'000, At(600'000, 200'000), At(600'000, 200'000), 1},
      {"bad again", 900'000, Bad(0), At(1'000'000, 200'000), 1},
      {"a frame behind, so moved on", 1'000'000, At(700'000, 300'000), At(1'100'000, 300'000), 2,
       1},
      {"and it stays moved on", 1'100'000, At(800'000, 0), At(1'200'000, 0), 2, 1},
  };
  ClockCorrector corrector;
  const StatNode stat(CreateNode(L"stat"));
  for (const Reading& reading : readings) {
    SCOPED_TRACE(reading.what);
    const CardTime got = corrector.CorrectHardwareClock(reading.card, reading.now, stat);
    EXPECT_EQ(got.time, reading.expected.time);
    EXPECT_EQ(got.timeInFrame, reading.expected.timeInFrame);
    // Both counts are running totals on the one node; a run of bad readings adds one correction
    // when it ends, not one per reading.
    EXPECT_EQ(stat.Node()->Get<int32_t>(L"bmd.hw_correct_cnt", 0), reading.corrections);
    EXPECT_EQ(stat.Node()->Get<int64_t>(L"bmd.hw_correct_frm", 0), reading.slippedFrames);
  }
}

// With no good reading before it there is nothing to predict from, so it passes through unchanged.
TEST(ClockCorrector, TakesABadFirstReadingAsItIs) {
  ClockCorrector corrector;
  const CardTime got = corrector.CorrectHardwareClock(Bad(0), 0, StatNode());
  EXPECT_EQ(got.time, kOrigin);
  EXPECT_EQ(got.timeInFrame, kFrame);
}

}  // namespace
}  // namespace zd::test
