/*
 * Tests the simulators' shared helpers. Pictures and tones are generated with a number in them and
 * read back, and must give no number when flipped or cut. The call log is driven with a failure
 * rule, and the ticker both by hand and on its own timing, to pin down when calls fail and when
 * ticking ends.
 */
#include "simulators/common/call_log.h"
#include "simulators/common/test_picture.h"
#include "simulators/common/test_tone.h"
#include "simulators/common/ticker.h"
#include "tests/support/guarded_buffer.h"
#include "tests/support/results.h"
#include "tests/support/wait.h"

namespace zd::sim {
namespace {

TEST(TestPicture, CarriesItsNumberInEveryFormatAndSize) {
  for (const FourCC fourcc : {kUYVY, kHDYC, kYUY2, kYVYU, kV210, kR210, kRGB24, kRGB32, kARGB32}) {
    for (const auto& [width, height] : {std::pair{160, 120}, {720, 486}, {1280, -720}}) {
      const VideoProps props{.fourcc = fourcc, .width = width, .height = height};
      const TestPicture picture(props);
      const test::GuardedBuffer buffer(picture.Bytes());
      // A fresh buffer must read as no number at all, distinct from a picture that carries 0.
      EXPECT_EQ(ReadPictureNumber(props, buffer.Bytes()), std::nullopt);
      for (const uint32_t number : {0u, 99u, 0xA5C3F00Fu}) {
        picture.Draw(number, buffer.Bytes());
        EXPECT_EQ(ReadPictureNumber(props, buffer.Bytes()), number) << fourcc << ' ' << width;
        picture.Stamp(number + 1, buffer.Bytes());
        EXPECT_EQ(ReadPictureNumber(props, buffer.Bytes()), number + 1);
      }
    }
  }
}

TEST(TestPicture, HasNoNumberUpsideDown) {
  const auto bytes = TestPicture({.fourcc = kRGB32, .width = 320, .height = 240}).Draw(7);
  EXPECT_EQ(ReadPictureNumber({.fourcc = kRGB32, .width = 320, .height = -240}, bytes),
            std::nullopt);
}

TEST(TestTone, CarriesItsNumberAndShowsALostSample) {
  for (const int bits : {16, 20, 24, 32, kFloatBits}) {
    const AudioProps props{.channels = 3, .rate = 48000, .bits = bits};
    // The last start lies beyond 32 bits, so the tone has to carry a wider sample position.
    for (const int64_t first : {0LL, 1601LL, 5'000'000'001LL}) {
      auto bytes = MakeTone(props, first, 100);
      EXPECT_EQ(ReadToneNumber(props, bytes), first);
      const auto stride = static_cast<ptrdiff_t>(SampleFrameBytes(props));
      // Cuts sample frame 60 out across all three channels; the reader must notice the gap
      // although the tone's beginning is intact.
      bytes.erase(bytes.begin() + 60 * stride, bytes.begin() + 61 * stride);
      EXPECT_EQ(ReadToneNumber(props, bytes), std::nullopt);
    }
  }
}

TEST(CallLog, FailsOnlyTheChosenCalls) {
  CallLog log;
  // Only "Set" calls whose first argument is 7 count towards the rule: (7, 1) uses up `after`, (7,
  // 2) fails, and (7, 3) passes again. The failed call is still logged.
  log.Fail("Set", {.result = E_ABORT, .after = 1, .times = 1, .when = {7}});
  EXPECT_OK(log.Record("Set", {7, 1}));
  EXPECT_OK(log.Record("Get", {7}));
  EXPECT_OK(log.Record("Set", {8}));
  EXPECT_HR(log.Record("Set", {7, 2}), E_ABORT);
  EXPECT_OK(log.Record("Set", {7, 3}));
  EXPECT_EQ(log.Calls("Set")[2], ArgumentList(7, 2));
  EXPECT_EQ(log.Order(), (std::vector<std::string>{"Set", "Get", "Set", "Set", "Set"}));
}

TEST(Ticker, StepsUntilATickStopsItForGood) {
  int ticks = 0;
  Ticker ticker(
      [&] {
        if (++ticks % 3 == 0) ticker.Stop();
        if (ticks == 3) ticker.Start(1);
      },
      Pace::Stepped);
  EXPECT_EQ(ticker.Step(), 0);
  ticker.Start(1);
  EXPECT_EQ(ticker.Step(2), 2);
  // Tick 3 stops and restarts the ticker from within, so stepping goes on through 4 and 5 until
  // tick 6 stops it without a restart: four of the ten steps run.
  EXPECT_EQ(ticker.Step(10), 4);
  EXPECT_EQ(ticks, 6);
}

TEST(Ticker, StopWaitsForTheTickUnderWay) {
  std::atomic<bool> inside = false;
  Ticker ticker([&] {
    inside = true;
    // `Stop` must clear the running state before it waits for this tick, or the two would wait on
    // each other. The sleep then gives a `Stop` that returns too early time to be caught with
    // `inside` still true.
    EXPECT_TRUE(test::WaitUntil([&] { return !ticker.IsRunning(); }));
    Sleep(20);
    inside = false;
  });
  ticker.Start(kTicksPerMillisecond);
  ASSERT_TRUE(test::WaitUntil([&] { return inside.load(); }));
  ticker.Stop();
  EXPECT_FALSE(inside);
}

}  // namespace
}  // namespace zd::sim
