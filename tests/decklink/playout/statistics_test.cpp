// The statistics that the renderer publishes for every frame it plays.
#include "decklink/playout/timing_statistics.h"
#include "foundation/sdk_frame.h"
#include "tests/decklink/playout/playout_test.h"

#include <bit>
#include <thread>

namespace zd::test {
namespace {

using decklink::playout::StatNode;
using decklink::playout::TimingStatistics;

// Times are in ticks of 100 ns, so a PAL frame of 400,000 ticks lasts 40 ms at 10,000 ticks a
// millisecond.
constexpr int64_t kPalFrame = 400'000;
constexpr int64_t kTicksPerMs = 10'000;
// Live frames too are played on the caller's thread.
const Settings kUnqueued = {{L"live.buffers_min", L"0"}, {L"live.buffers_max", L"0"}};

// A frame of the clip, changed before it is put.
struct Change {
  // The number picks the frame of the clip, and with it the time and the timecode it carries.
  int64_t number;
  uint64_t flags = 0;
  // An engaged zero differs from no value: {0, 0, 0} gives the frame a hardware time of 0, while
  // {0} leaves it without one.
  std::optional<int64_t> hardwareTime;  // "hwtm"
  bool noTimecode = false;
};

// Applies the changes before Put, since the renderer takes its statistics from the frame as it is
// handed over. A failure throws, which ends the test even from inside this helper.
void Play(const Rig& rig, const Clip& clip, const Change& change) {
  const Frame frame = clip(change.number, change.flags);
  if (change.noTimecode) {
    // The times are fetched into a local, so the new flag reaches the frame only through SetTimes.
    FrameTimes times = FrameGetTimes(frame.Get());
    times.timecode.flags |= kTimecodeAbsent;
    ThrowIfFailed(frame->SetTimes(&times));
  }
  if (change.hardwareTime)
    FrameSetNamedValue(frame.Get(), kValueHardwareTime, *change.hardwareTime);
  ThrowIfFailed(rig.renderer.Put(frame));
}

// Each case lists the frames and the four counters expected after the last. Going from 1 to 3
// breaks both timecode and time, which with the opening timecode break makes 2 and 1. A frame
// flagged as a stream break counts in breaks and not in time_breaks, though its timecode still
// counts. Without timecode even the opening break is missing, and the step from 0 to 2 shows only
// in the time. Hardware time may step by 760,000 ticks, 360,000 more than a frame; one tick more
// is a break.
TEST(RendererStatistics, CountBreaksInTimecodeStreamAndHardwareTime) {
  const struct {
    const char* what;
    std::vector<Change> frames;
    double tcBreaks, timeBreaks, hwBreaks, breaks;
  } cases[] = {
      // The first frame is held against 00:00:00:00, as after every break.
      {"steady", {{0}, {1}, {2}, {3}}, 1, 0, 0, 0},
      {"a lost frame", {{0}, {1}, {3}, {4}}, 2, 1, 0, 0},
      {"a frame twice", {{0}, {1}, {1}, {2}}, 2, 1, 0, 0},
      {"a new stream", {{0}, {1}, {5, kStreamBreak}, {6}}, 2, 0, 0, 1},
      {"no timecode", {{0, 0, {}, true}, {2, 0, {}, true}, {3, 0, {}, true}}, 0, 1, 0, 0},
      {"hardware time in step",
       {{0, 0, 0}, {1, 0, kPalFrame}, {2, 0, 2 * kPalFrame + 360'000}},
       1,
       0,
       0,
       0},
      {"hardware time that jumps",
       {{0, 0, 0}, {1, 0, kPalFrame}, {2, 0, 2 * kPalFrame + 360'001}, {3}, {4, 0, 9 * kPalFrame}},
       1,
       0,
       2,
       0},
  };
  for (const auto& test : cases) {
    SCOPED_TRACE(test.what);
    // A new rig for each case starts the counters at zero and forgets the last frame of the case
    // before.
    const Rig rig(kUnqueued);
    const Clip clip(eMVF_PAL);
    for (const Change& change : test.frames) Play(rig, clip, change);
    EXPECT_EQ(rig.Stat(L"tc_breaks"), test.tcBreaks);
    EXPECT_EQ(rig.Stat(L"time_breaks"), test.timeBreaks);
    EXPECT_EQ(rig.Stat(L"hw_breaks"), test.hwBreaks);
    EXPECT_EQ(rig.Stat(L"breaks"), test.breaks);
    // Repeated frames and frames after a gap count here like others, so the figure equals the
    // number of puts.
    EXPECT_EQ(rig.Stat(L"video_frames"), std::ssize(test.frames));
  }
}

// The lock of the signal matters only together with the live flag: an unflagged frame reads
// "false" even with a locked signal.
TEST(RendererStatistics, TellLiveFramesAndTheirHardwareTime) {
  const struct {
    uint64_t flags;
    uint32_t signalLocked;
    const wchar_t* live;
  } cases[] = {{0, 1, L"false"}, {kLiveFrame, 0, L"true"}, {kLiveFrame, 1, L"locked"}};
  const Rig rig(kUnqueued);
  const Clip clip(eMVF_PAL);
  for (const auto& test : cases) {
    const Frame frame = clip(0, test.flags);
    AVProps props = FrameGetAVProps(frame.Get());
    props.signalLocked = test.signalLocked;
    ThrowIfFailed(frame->SetAVProps(&props, 0));
    ASSERT_OK(rig.renderer.Put(frame));
    EXPECT_EQ(rig.renderer.Get(L"stat::live"), test.live);
  }
  // No frame so far carried a hardware time, so the value must be missing rather than zero.
  EXPECT_EQ(rig.renderer.Find(L"stat::vh_sync"), std::nullopt);

  // Captured 20 ms before the time it is played at.
  Play(rig, clip, {7, kLiveFrame, 7 * kPalFrame - 20 * kTicksPerMs});
  // Frame 7 plays at 2,800,000 ticks and was captured at 2,600,000; the 200,000 between them are
  // 20 ms.
  EXPECT_EQ(rig.Stat(L"vh_sync"), 20);
}

// The window holds the frames before the latest one; the first played frame only starts it.
TEST(RendererStatistics, SummariseTheWindowFromTheFourthFrameOn) {
  const Rig rig(kUnqueued);
  const Clip clip(eMVF_PAL);
  constexpr auto kGap = std::chrono::milliseconds(30);
  const wchar_t* const windowed[] = {L"fps_avg",         L"jitter",          L"min_time",
                                     L"max_time",        L"avg_sync_offset", L"stddev_sync_offset",
                                     L"min_time_offset", L"max_time_offset", L"delay_avg",
                                     L"delay_stddev",    L"delay_min",       L"delay_max"};
  // Stamps a frame as captured 50 ms ago and puts it at once. The time between reading the clock
  // and the put can only lengthen the delay, which is why 50 is a firm lower bound further down.
  const auto putCaptured = [&](int64_t number) {
    const Frame frame = clip(number, kLiveFrame);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    // FILETIME holds two 32-bit halves, the lower first, so on Windows its bits read as one 64-bit
    // count of 100 ns ticks.
    FrameSetNamedValue(frame.Get(), kValueCaptureTime,
                       std::bit_cast<int64_t>(now) - 50 * kTicksPerMs);
    ASSERT_OK(rig.renderer.Put(frame));
  };

  for (int64_t number = 0; number < 3; ++number) {
    putCaptured(number);
    std::this_thread::sleep_for(kGap);
  }
  // After three frames the window holds just one, the second played, and the values drawn from it
  // must be absent and not zero. The fourth frame brings it to two.
  for (const wchar_t* name : windowed) {
    EXPECT_EQ(rig.renderer.Find(L"stat::" + std::wstring(name)), std::nullopt) << name;
  }
  // The desired rate comes from the frame's own format, so it needs no window.
  EXPECT_EQ(rig.Stat(L"fps_desired"), 25);

  putCaptured(3);
  for (const wchar_t* name : windowed) {
    EXPECT_NE(rig.renderer.Find(L"stat::" + std::wstring(name)), std::nullopt) << name;
  }
  // Only lower bounds, with room for a coarse timer: the machine may be slower, never faster.
  EXPECT_GE(rig.Stat(L"min_time"), 25);
  EXPECT_GE(rig.Stat(L"max_time"), rig.Stat(L"min_time"));
  EXPECT_GT(rig.Stat(L"fps_avg"), 0);
  // The upper limit follows from the lower one on the interval: at least 25 ms a frame means at
  // most 40 frames a second.
  EXPECT_LE(rig.Stat(L"fps_avg"), 1000.0 / 25);
  EXPECT_GE(rig.Stat(L"jitter"), 0);
  EXPECT_GE(rig.Stat(L"delay_min"), 50);
  EXPECT_GE(rig.Stat(L"delay_max"), rig.Stat(L"delay_min"));
  EXPECT_LE(rig.Stat(L"min_time_offset"), rig.Stat(L"avg_sync_offset"));
  EXPECT_GE(rig.Stat(L"max_time_offset"), rig.Stat(L"avg_sync_offset"));
  EXPECT_EQ(rig.Stat(L"fps_desired"), 25);
  // Half a PAL frame is 20 ms, and the sleeps of 30 ms keep the intervals above that.
  EXPECT_EQ(rig.Stat(L"time_less_50"), 0);

  // A frame without a capture time leaves the delays alone.
  const double delay = rig.Stat(L"delay_max");
  // Three gaps are 90 ms, past the 80 ms that make up 200 percent of a frame. The counter is
  // compared with "at least", because a slow machine may have counted an earlier interval too.
  std::this_thread::sleep_for(3 * kGap);
  ASSERT_OK(rig.renderer.Put(clip(4)));
  EXPECT_EQ(rig.Stat(L"delay_max"), delay);
  EXPECT_GE(rig.Stat(L"time_over_200"), 1);
}

// Only once the window holds enough delays to tell an outlier.
TEST(RendererStatistics, CountADelayOfMoreThanFourTimesTheMean) {
  const Rig rig(kUnqueued);
  const Clip clip(eMVF_PAL);
  // These frames carry no live flag, so the delay depends on the capture time alone.
  const auto putCapturedAgo = [&](int64_t number, int64_t ms) {
    const Frame frame = clip(number);
    FILETIME now;
    GetSystemTimeAsFileTime(&now);
    FrameSetNamedValue(frame.Get(), kValueCaptureTime,
                       std::bit_cast<int64_t>(now) - ms * kTicksPerMs);
    ASSERT_OK(rig.renderer.Put(frame));
  };
  int64_t number = 0;
  for (; number < 5; ++number) putCapturedAgo(number, 10);
  // This delay is far above four times the mean of the five before it, yet must not count while
  // the window is short.
  putCapturedAgo(number++, 2000);
  EXPECT_EQ(rig.Stat(L"delay_x4"), 0) << "too few delays yet";

  for (; number < 24; ++number) putCapturedAgo(number, 10);
  // Read just before the last frame, so that a stall of the machine counted earlier does not upset
  // the comparison.
  const double before = rig.Stat(L"delay_x4");
  // Should the earlier 2000 ms still be in the window, the mean is about (23 * 10 + 2000) / 24 =
  // 93 ms. Four times that is 372 ms, so the new delay counts either way.
  putCapturedAgo(number, 2000);
  EXPECT_EQ(rig.Stat(L"delay_x4"), before + 1);
}

TEST(RendererStatistics, StartAnewOnRequestAndOnAnotherRate) {
  const Rig rig(kUnqueued);
  const Clip pal(eMVF_PAL);
  rig.Put(pal, 0, 3);
  // Frame 5 after frame 2 leaves a gap, which gives the reset a count to clear.
  rig.Put(pal, 5, 1);
  ASSERT_EQ(rig.Stat(L"time_breaks"), 1);

  const double resets = rig.Stat(L"reset_counter");

  ASSERT_OK(rig.renderer.Set(L"stat::reset", L"true"));
  rig.Put(pal, 6, 1);
  // The first frame after the request is itself counted, with its 48,000 / 25 = 1920 samples. Only
  // the number of resets lives on.
  EXPECT_EQ(rig.Stat(L"video_frames"), 1);
  EXPECT_EQ(rig.Stat(L"time_breaks"), 0);
  EXPECT_EQ(rig.Stat(L"audio_samples"), 1920);
  EXPECT_EQ(rig.Stat(L"reset_counter"), resets + 1);
  // The request is taken away once it is carried out. Frame 7 then brings the count to 2, which
  // shows that it does not reset again.
  EXPECT_EQ(rig.renderer.Find(L"stat::reset"), std::nullopt);

  rig.Put(pal, 7, 1);
  EXPECT_EQ(rig.Stat(L"video_frames"), 2);
  // The change from PAL to NTSC resets without a request, and the first NTSC frame counts as frame
  // one.
  rig.Put(Clip(eMVF_NTSC), 8, 1);
  EXPECT_EQ(rig.Stat(L"video_frames"), 1);
  EXPECT_EQ(rig.Stat(L"reset_counter"), resets + 2);
}

TEST(RendererStatistics, GoWhereTheClientNamesOrNowhere) {
  const struct {
    std::optional<std::wstring> node;
    const wchar_t* written;
  } cases[] = {{std::nullopt, L"stat"}, {L"timing", L"timing"}, {L"", nullptr}};
  for (const auto& test : cases) {
    Settings settings;
    if (test.node) settings.emplace_back(L"object::statistics.extended", *test.node);
    const Rig rig(settings);
    rig.Put(Clip(eMVF_PAL), 0, 2);
    // Both nodes are looked at in each case, so statistics written to a second place as well would
    // be noticed.
    for (const wchar_t* node : {L"stat", L"timing"}) {
      // The null test comes first, because a string view must not be made from a null pointer.
      const bool written = test.written && std::wstring_view(node) == test.written;
      EXPECT_EQ(rig.renderer.Find(std::wstring(node) + L"::video_frames").has_value(), written)
          << node;
    }
  }
}

// Each frame comes that long after the one before; the first only starts the clock.
TEST(TimingStatistics, CountTheLatestIntervalInFrameDurations) {
  // The limits are fractions of the frame's 400,000 ticks: 800,000 is twice that, 666,664 is
  // 1.66666 times, 533,320 is 1.3333 times and 200,000 is half. Each limit belongs to its band,
  // and an interval counts in one band only.
  const struct {
    int64_t interval;
    const wchar_t* counter;
  } cases[] = {{800'000, L"time_over_200"}, {799'999, L"time_over_166"},
               {666'664, L"time_over_166"}, {666'663, L"time_over_133"},
               {533'320, L"time_over_133"}, {533'319, nullptr},
               {400'000, nullptr},          {200'001, nullptr},
               {200'000, L"time_less_50"},  {0, L"time_less_50"}};
  const wchar_t* const counters[] = {L"time_over_200", L"time_over_166", L"time_over_133",
                                     L"time_less_50"};
  for (const auto& test : cases) {
    SCOPED_TRACE(test.interval);
    TimingStatistics timing;
    const XMLNodePtr node = CreateNode(L"stat");
    int64_t now = 0;
    for (int frame = 0; frame < 4; ++frame) {
      // The clock is handed in rather than read, so the limits can be tested to the tick. It
      // stands at 400,000, 800,000 and 1,200,000 before the interval under test is added.
      now += frame < 3 ? kPalFrame : test.interval;
      timing.UpdateTimingStatistics({.start = frame * kPalFrame, .duration = kPalFrame, .now = now},
                                    StatNode(node));
    }
    for (const wchar_t* counter : counters) {
      const bool counted = test.counter && std::wstring_view(counter) == test.counter;
      EXPECT_EQ(node->Get<int32_t>(counter, 0), counted ? 1 : 0) << counter;
    }
    // The last interval is not yet in the window, so the mean stays at 25 and the jitter at 0 for
    // an interval of any length. The default of -1 makes a missing jitter fail.
    EXPECT_EQ(node->Get<double>(L"fps_avg", 0), 25);
    EXPECT_EQ(node->Get<double>(L"jitter", -1), 0);
  }
}

}  // namespace
}  // namespace zd::test
