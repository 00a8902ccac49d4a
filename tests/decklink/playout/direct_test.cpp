// The direct engine's own care of the card: the bypass relay, missed slots and late frames.
#include "tests/decklink/playout/playout_test.h"

namespace zd::test {
namespace {

constexpr int64_t kPalFrame = 400'000;

// Every reading of the card's clock from now on is that many frames later.
void MoveClockOn(const Rig& rig, int frames) {
  rig.Output().SetFaults(
      {.clock = [frames](sim::ClockReading& reading) { reading.time += frames * kPalFrame; }});
}

TEST(DirectEngine, WindsUpTheBypassWatchdogOnceTheOutputRunsSteadily) {
  const Rig rig(Engine::Direct, {{L"bypass.wait_frames", L"30"}});
  const auto bypass = [&] { return rig.Card().Configured(ConfigItem::Bypass); };
  const Clip clip(eMVF_PAL);
  rig.Put(clip, 0, 100);
  EXPECT_EQ(bypass(), decklink::kBypassOff) << "held off after the start";
  rig.Put(clip, 100, 2);
  EXPECT_EQ(bypass(), 40 * 30 + 1);

  MoveClockOn(rig, 2);
  rig.Put(clip, 102, 1);
  EXPECT_EQ(rig.Stat(L"bmd.missed"), 2);
  EXPECT_EQ(bypass(), decklink::kBypassOff) << "held off after missed slots";

  ASSERT_OK(rig.Close());
  EXPECT_EQ(bypass(), decklink::kBypassOn);
}

TEST(DirectEngine, LeavesTheBypassOfACardThatHasNone) {
  sim::CardProfile card;
  card.attributes.erase(decklink::Attribute::Bypass);
  const Rig rig(Engine::Direct, {{L"bypass.wait_frames", L"30"}}, {card});
  rig.Put(Clip(eMVF_PAL), 0, 110);
  ASSERT_OK(rig.Close());
  EXPECT_FALSE(rig.Card().Configured(ConfigItem::Bypass));
}

// The frame is not shown, and the output step goes on with the next one.
TEST(DirectEngine, CountsAClockThatCannotBeRead) {
  const Rig rig(Engine::Direct);
  const Clip clip(eMVF_PAL);
  rig.Put(clip, 0, 1);
  rig.Output().SetFaults({.clock = [](sim::ClockReading& reading) { reading.frameDuration = 0; }});
  rig.Put(clip, 1, 1);
  rig.Output().SetFaults({});
  rig.Card().Log().Fail("Output.GetHardwareReferenceClock", {.times = 1});
  rig.Put(clip, 2, 1);
  EXPECT_EQ(rig.Stat(L"bmd.error"), 2);

  rig.Put(clip, 3, 1);
  EXPECT_EQ(PictureNumbers(rig.Shown()), (Numbers{0, 3}));
}

// Behind the card's clock, a file's frames are skipped twice and then shown late, until the stream
// has caught up: 5 and 6 are skipped, 7 is shown late, 8 and 9 are skipped and 10 is in time.
TEST(DirectEngine, CatchesUpWithTheCardOnlyWhenAskedTo) {
  for (const bool timeSync : {false, true}) {
    SCOPED_TRACE(timeSync);
    const Rig rig(Engine::Direct, {{L"output.time_sync", timeSync ? L"true" : L"false"}});
    const Clip clip(eMVF_PAL);
    rig.Put(clip, 0, 5);
    MoveClockOn(rig, 5);
    rig.Put(clip, 5, 6);
    EXPECT_EQ(rig.Stat(L"bmd.skipped"), timeSync ? 4 : 0);
    EXPECT_EQ(rig.Stat(L"bmd.late"), timeSync ? 1 : 0);
    EXPECT_EQ(rig.Shown().size(), timeSync ? 7u : 11u);
  }
}

}  // namespace
}  // namespace zd::test
