/*
 * Tests pull mode, in which putting a frame waits until readers have taken it. The first test
 * checks the function that turns settings, frame times and put options into waiting limits. The
 * others run a producer in the background and check what makes it wait and what sets it free: a
 * read, the removal of a reader, lost patience or closing the source.
 */
#include "proptree/attribute_text.h"
#include "tests/framework/source_fixture.h"

namespace zd::test {
namespace {

TEST(Pacing, FollowsTheSettingsAndTheKindOfFrame) {
  // Two thirds of a frame of 400,000 ticks, as at 25 frames per second.
  constexpr int64_t kTwoThirds = 266'667;
  constexpr int64_t kLonger = kTwoThirds + 200 * kTicksPerMillisecond;
  const FrameTimes file = TimesOfFrame(3);
  const FrameTimes live = TimesOfFrame(3, 25, kLiveFrame);
  // Expected values are patience, the wait for a reader and the wait for the first reader. A frame
  // without a stop time has no length and gets a wait of 0. A put_wait setting wins over the
  // option's wait mode, and an unknown mode such as 5 acts like the default.
  const struct {
    const wchar_t* settings;
    FrameTimes times;
    PutOptions options;
    Pacing expected;
  } cases[] = {
      {L"", live, {}, {}},
      {L"", file, {}, {15, kTwoThirds, 0}},
      {L"", {.start = 400'000}, {}, {15, 0, 0}},
      {L"", {.start = INT64_MIN, .stop = INT64_MAX}, {.timeout = 7}, {15, 7, 0}},
      {L"", file, {.waitMode = 1, .timeout = 50}, {15, 50, 50}},
      {L"pull_mode.put_wait=0", file, {.waitMode = 1}, {15, kTwoThirds, 0}},
      {L"pull_mode.put_wait=1", live, {}, {}},
      {L"pull_mode.put_wait=1", file, {}, {15, kLonger, -1}},
      {L"pull_mode.put_wait=2", live, {}, {15, kLonger, 0}},
      {L"pull_mode.put_wait=5 pull_mode.wait_till_get=0", file, {}, {15, kTwoThirds, 0}},
      {L"pull_mode.output_type=2", live, {}, {15, kLonger, 0}},
      {L"pull_mode.output_type=2", file, {}, {15, kTwoThirds, 0}},
      {L"pull_mode.cycles_before_disconnect=0", file, {}, {0, kTwoThirds, 0}},
  };
  for (const auto& [text, times, options, expected] : cases) {
    const XMLNodePtr settings = CreateNode(L"settings");
    SetAttributesText(*settings, text);
    const Pacing pacing = PacingOf(times, *settings, options);
    EXPECT_EQ(std::tie(pacing.patience, pacing.forReader, pacing.forFirstReader),
              std::tie(expected.patience, expected.forReader, expected.forFirstReader))
        << text;
  }
}

class PullMode : public SourceFixture {
 protected:
  // Live frames too wait for a sync reader, and for longer than any test runs.
  PullMode() {
    client.Set(L"pull_mode.put_wait", L"2");
    client.Set(L"pull_mode.wait_till_get", L"1000000");
  }

  // How many of the puts waited.
  uint32_t PutSeveral(int count, uint64_t flags = kLiveFrame) {
    uint32_t waits = 0;
    for (int number = 0; number < count; ++number) {
      PutReport report;
      source->Source_PutFrame(NumberedFrame(number, flags).Get(), {}, &report);
      // With a single sync reader this adds 0 or 1 for a put.
      waits += report.readersWaitedFor;
    }
    return waits;
  }
};

TEST_F(PullMode, SlowSyncReaderLosesNothing) {
  client.OpenReader();
  const ReaderId sync = client.CreateReader(kHintSyncReader);
  auto producer = InBackground([&] { return PutSeveral(30); });
  for (int64_t number = 0; number < 30; ++number) {
    // Makes the reader slower than the producer, so numbers would be skipped if puts didn't wait.
    Sleep(2);
    const auto frame = client.Read(sync);
    EXPECT_EQ(NumberOf(frame.Get()), number);
    EXPECT_EQ(FrameGetTimes(frame.Get()).flags & kStreamBreak, number == 0 ? kStreamBreak : 0);
  }
}

TEST_F(PullMode, SilentReaderIsGivenUpUntilItReadsAgain) {
  client.Set(L"pull_mode.wait_till_get", L"-25");
  const ReaderId sync = client.CreateReader(kHintSyncReader);
  // The patience of 15 runs out after 15 puts without a read, and the other 10 don't wait. One
  // read restores it, so the next round counts 15 again.
  EXPECT_EQ(PutSeveral(25), 15U);
  client.Read(sync);
  EXPECT_EQ(PutSeveral(25), 15U);

  client.Read(sync);
  // This mode doesn't wait for live frames. The read just before has restored the patience, so the
  // count of 0 is due to the setting.
  client.Set(L"pull_mode.put_wait", L"1");
  EXPECT_EQ(PutSeveral(5), 0U);
}

TEST_F(PullMode, WaitEndsWhenTheSlowReaderIsRemoved) {
  client.OpenReader();
  const ReaderId sync = client.CreateReader(kHintSyncReader);
  auto producer = InBackground([&] { return PutSeveral(2); });
  // Confirms that the producer really is waiting, otherwise removing the reader would prove
  // nothing.
  EXPECT_TRUE(IsBlocked(producer));
  EXPECT_HR(client.RemoveReader(sync), S_FALSE);
}

TEST_F(PullMode, FrameIsHeldForTheFirstReader) {
  // Flags of 0 make this a frame that isn't live, and no reader exists yet.
  auto producer = InBackground([&] { return PutSeveral(1, 0); });
  EXPECT_TRUE(IsBlocked(producer));
  EXPECT_EQ(NumberOf(client.Read().Get()), 0);
}

TEST_F(PullMode, ClosingFreesTheProducerThatItWaitsFor) {
  // The first round waits for a reader to appear, the second for one that doesn't read.
  for (const bool withReader : {false, true}) {
    if (withReader) client.CreateReader(kHintSyncReader);
    auto producer = InBackground([&] { return PutSeveral(4, 0); });
    EXPECT_TRUE(IsBlocked(producer));
    // Closing calls this hook, which waits for the producer. The producer must therefore be freed
    // before the hook runs, or both would wait for ever.
    source->onStop = [&] { producer.wait(); };
    EXPECT_OK(source->CloseObject());
    // The hook refers to this round's producer, so it is removed before that goes out of scope.
    source->onStop = nullptr;
  }
}

}  // namespace
}  // namespace zd::test
