/*
 * Checks the timecode and times that captured frames carry, on a simulated card advanced by the
 * test. Each test starts capture in some display mode, steers the arrivals through a script, the
 * signal or a property, and then reads frames back, so the order of steps and reads decides which
 * arrival is compared. The last test passes an hour of frames through a checker that holds each
 * one against running totals of those before it, while memory use must stay level.
 */
#include "media/timecode/timecode.h"
#include "tests/decklink/capture/capture_fixture.h"

#include <psapi.h>

namespace zd::test {
namespace {

using enum DisplayMode;
using decklink::TimecodeFormat;
using CapturedTimes = CaptureTest;

constexpr double kNtscRate = 30000.0 / 1001;

// A failed query leaves the zeroed size, so callers must check for a figure above 0 before
// comparing two of them.
int64_t WorkingSetBytes() {
  PROCESS_MEMORY_COUNTERS memory = {};
  GetProcessMemoryInfo(GetCurrentProcess(), &memory, sizeof memory);
  return static_cast<int64_t>(memory.WorkingSetSize);
}

// Drop-frame counting skips numbers 00 and 01 at each minute not divisible by ten, so 0:01:00;02
// directly follows 0:00:59;29. The last expected figure is the frame counter, which runs 0, 1
// whatever the card's numbers are.
TEST_F(CapturedTimes, CarryTheCardsTimecode) {
  Start(Hd1080i5994);
  Input().SetScript([](sim::Arrival& next) {
    next.timecodes[TimecodeFormat::Rp188Vitc1] =
        next.number == 0 ? sim::CardTimecode{0, 0, 59, 29, 1} : sim::CardTimecode{0, 1, 0, 2, 3};
  });
  constexpr uint32_t kFlags = kTimecodeFromCard | kTimecodeRate30 | kTimecodeDropFrame;
  EXPECT_EQ(Next().times.timecode, (FrameTimecode{0, 0, 59, 29, kFlags, 0}));
  EXPECT_EQ(Next().times.timecode, (FrameTimecode{0, 1, 0, 2, kFlags, 1}));
}

TEST_F(CapturedTimes, ThePropertyChoosesAmongTheCardsTimecodes) {
  Start(Pal);
  Input().SetScript([](sim::Arrival& next) {
    next.timecodes = {{TimecodeFormat::Rp188Ltc, {1}}, {TimecodeFormat::Vitc, {2}}};
  });
  constexpr int kByClock = -1;
  const std::pair<const wchar_t*, int> cases[] = {
      {L"unknown", 1}, {L"VITC", 2}, {L"serial", kByClock}, {L"disabled", kByClock}};
  // The hour marks the source: 1 for LTC, 2 for VITC. The clock's own hour could be 1 or 2 by
  // chance, so without the card flag kByClock is compared instead. Each name is set while capture
  // runs and must hold from the next frame.
  for (const auto& [name, hours] : cases) {
    source.Set(L"timecode_format", name);
    const FrameTimecode got = Next().times.timecode;
    EXPECT_EQ(got.flags & kTimecodeFromCard ? got.hours : kByClock, hours) << name;
  }
}

TEST_F(CapturedTimes, WithoutACardTimecodeTheyCountFromTheTimeOfDay) {
  constexpr int kSecondsPerDay = 24 * 3600;
  SYSTEMTIME before;
  GetLocalTime(&before);
  source.Set(L"timecode_format", L"disabled");
  Start(Ntsc);
  const FrameTimecode first = Next().times.timecode;
  // Negative if midnight passes between the readings: 23:59:59 followed by 00:00:01 gives -86'398,
  // which the added second and day turn into 3.
  const int elapsed = (first.hours - before.wHour) * 3600 + (first.minutes - before.wMinute) * 60 +
                      first.seconds - before.wSecond;
  // Counted from a second early, since a dropped number may round the first frame back.
  EXPECT_LT((elapsed + 1 + kSecondsPerDay) % kSecondsPerDay, 120);
  EXPECT_EQ(first.flags, kTimecodeRate30 | kTimecodeDropFrame);

  source.Set(L"drop_frame_tc", L"false");
  EXPECT_EQ(Next().times.timecode.flags, kTimecodeRate30);
  // This name wins although drop_frame_tc is still false.
  source.Set(L"timecode.drop_frame", L"true");
  EXPECT_EQ(Next().times.timecode.flags, first.flags);
}

TEST_F(CapturedTimes, TheHardwareClockShowsAGapAndStartsAgainWithEachRun) {
  source.Set(L"bmd.hw_time", L"true");
  Start(Pal);
  Next();
  Input().SetSignal({.mode = Unknown});
  Input().Step(2);
  Input().SetSignal({.mode = Pal});
  // One PAL frame lasts 400'000 units. The first frame and the two steps without a known signal
  // fill three of them, so this one starts at 1'200'000 instead of closing the gap.
  const FrameTimes late = Next().times;
  EXPECT_EQ(late.start, 1'200'000);
  EXPECT_EQ(late.stop, 1'600'000);

  Input().SetSignal({.mode = Hd720p50});
  const auto frame = NextFrame();
  const FrameTimes restarted = FrameGetTimes(frame.Get());
  EXPECT_EQ(restarted.stop, 200'000);
  EXPECT_EQ(restarted.flags, kLiveFrame | kStreamBreak);
  EXPECT_EQ(restarted.timecode.counter, 0u);
  EXPECT_EQ(FrameGetNamedValue(frame.Get(), kValueHardwareTime), 0);
}

// Whether each frame follows on from the one before in picture, sound, time and timecode.
class Continuity {
 public:
  void Check(IMFrame_I* frame) {
    uint32_t samples = 0;
    const AVProps props = FrameGetAVProps(frame, &samples);
    const FrameTimes times = FrameGetTimes(frame);
    const int64_t count = TimecodeToFrames(times.timecode, kNtscRate);
    // The count starts from the time of day, so only the distance from the first frame can be
    // tested.
    if (frames == 0) firstCount_ = count;

    // Sound is compared by the total of samples so far, which lets frames hold unequal numbers of
    // them. The first frame is excused from the flag test because a new stream may add a break
    // flag.
    const bool follows = sim::ReadPictureNumber(props.video, FramePicture(frame)) == frames &&
                         sim::ReadToneNumber(props.audio, FrameAudio(frame)) == samples_ &&
                         times.start == stop_ && count == firstCount_ + frames &&
                         (frames == 0 || times.flags == kLiveFrame);
    if (!follows && !firstFault) firstFault = frames;
    ++frames;
    samples_ += samples;
    stop_ = times.stop;
  }

  uint32_t frames = 0;
  std::optional<uint32_t> firstFault;

 private:
  int64_t samples_ = 0;
  int64_t stop_ = 0;
  int64_t firstCount_ = 0;
};

TEST_F(CapturedTimes, AnHourOfNtscLosesNothingAndTakesNoMoreMemory) {
  // A drop-frame hour: 108'000 numbers at 30 a second, less 2 in each of 54 minutes.
  constexpr int kHour = 107'892;
  constexpr int kWarmUp = 1000;
  // 2'097'152 bytes over the 106'892 frames after the warm-up is about 19.6 each, so even a small
  // leak per frame shows.
  constexpr int64_t kLessThanTwentyBytesAFrame = 2 << 20;
  core.PoolPictures();

  Start();
  Input().SetSignal({.mode = Ntsc, .wholePicture = false, .timecode = false, .captions = false});
  // Reading on the driver's thread, ahead of each frame, saves a switch of threads.
  Continuity stream;
  const auto read = [&] {
    if (const auto frame = Take()) stream.Check(frame.Get());
  };
  Input().SetScript([&](sim::Arrival&) { read(); });

  Input().Step(kWarmUp);
  // Taken after 1000 frames, when buffers have reached their working size; from here the counts
  // must not grow at all.
  const CoreCounts warm = core.Counts();
  const int64_t memory = WorkingSetBytes();
  Input().Step(kHour - kWarmUp);
  EXPECT_EQ(core.Counts().liveFrames, warm.liveFrames);
  EXPECT_EQ(core.Counts().pictureBlocksAllocated, warm.pictureBlocksAllocated);
  EXPECT_GT(memory, 0);
  EXPECT_LT(WorkingSetBytes() - memory, kLessThanTwentyBytesAFrame);

  // Each arrival's script reads the frame before it, so the last frame is still waiting here.
  read();
  EXPECT_EQ(stream.frames, uint32_t{kHour});
  EXPECT_EQ(stream.firstFault, std::nullopt);
}

}  // namespace
}  // namespace zd::test
