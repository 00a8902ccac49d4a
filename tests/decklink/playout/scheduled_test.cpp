// How the scheduled engine places frames that come too late for the card's timeline.
#include "tests/decklink/playout/playout_test.h"

namespace zd::test {
namespace {

// Frames 0 to 9, then three whose times lie back at 2 to 4, then 10 to 14.
void PutWithAStepBack(const Rig& rig, const Clip& clip, uint64_t flags) {
  rig.Put(clip, 0, 10, flags);
  for (int64_t number = 2; number < 5; ++number) {
    const Frame frame = clip(100 + number, flags);
    const FrameTimes times = TimesOfFrame(number, 25, flags);
    ThrowIfFailed(frame->SetTimes(&times));
    ThrowIfFailed(rig.renderer.Put(frame));
  }
  rig.Put(clip, 10, 5, flags);
}

TEST(ScheduledEngine, SkipsFileFramesThatComeTooLate) {
  const Rig rig(Engine::Scheduled);
  PutWithAStepBack(rig, Clip(eMVF_PAL), 0);
  EXPECT_EQ(rig.Stat(L"bmd.skipped"), 3);
  Numbers expected = Counting(0, 15);
  EXPECT_EQ(PictureNumbers(rig.Shown()), expected);
}

// Without a queue, live frames too are played on the caller's thread.
TEST(ScheduledEngine, MovesLateLiveFramesOnWhileTheCardHasRoom) {
  const Rig rig(Engine::Scheduled, {{L"live.buffers_min", L"0"}, {L"live.buffers_max", L"0"}});
  PutWithAStepBack(rig, Clip(eMVF_PAL), kLiveFrame);
  EXPECT_EQ(rig.Stat(L"bmd.skipped"), 0);
  Numbers expected = Counting(0, 10);
  for (const uint32_t number : {102u, 103u, 104u}) expected.push_back(number);
  for (const uint32_t number : Counting(10, 5)) expected.push_back(number);
  EXPECT_EQ(PictureNumbers(rig.Shown()), expected);
}

}  // namespace
}  // namespace zd::test
