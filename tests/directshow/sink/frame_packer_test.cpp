/*
 * Queues numbered pictures in a SinkFramePacker and checks the pictures, times and flags of the
 * frames it hands to a callback. The callback records each frame in a journal, which the tests
 * wait on and read back. The PacedSink tests go through a whole sink instead, with
 * video.correct-fps switched on and a clock that the test moves.
 */
#include "directshow/sink/frame_packer.h"

#include "tests/directshow/sink/sink_fixture.h"

#include <algorithm>
#include <cmath>

namespace zd::test {
namespace {

constexpr int64_t kBase = 1234;

class FramePacker : public testing::Test {
 protected:
  void SetUp() override { packer_.Open(); }

  void Queue(uint8_t number, double rate = 50, uint64_t flags = 0) {
    // Two by two pixels of YUY2 at two bytes each make 8 bytes. The frame lasts one tick, so the
    // longer spans that the tests expect must come from the rate.
    const Bytes picture(8, number);
    const auto frame = MakeFrame({.video = {.fourcc = kYUY2, .width = 2, .height = 2, .rate = rate},
                                  .picture = picture,
                                  .times = {.start = kBase, .stop = kBase + 1, .flags = flags}});
    packer_.QueueFrame(*frame.As<IFrameBuffer>());
  }

  // Changes the frame as the receiver does.
  void Deliver(IFrameBuffer& frame) {
    // The snapshot is taken before the changes below, so the journal shows the frame as the packer
    // handed it over. If a repeat kept the audio format or sound written here, the checks on later
    // frames would fail.
    const FrameSnapshot content = Snapshot(Query<IMFrame_I>(&frame));
    AVProps props = content.props;
    props.video.scan = Scan::BottomFirst;
    props.audio = {2, 48000, 16};
    frame.SetAVProps(&props);
    frame.WriteAudio(4, "abcd");
    delivered_.Add(content);
  }

  SdkCore core_;
  Journal<FrameSnapshot> delivered_;
  // Declared last and so destroyed first, while the journal that its callback writes to still
  // exists.
  SinkFramePacker packer_{[this](IFrameBuffer& frame) { Deliver(frame); }};
};

TEST_F(FramePacker, RepeatsTheLastPictureOnTheFrameGridWhileNoneComes) {
  // A slot lasts 166,833.33 ticks, so boundaries are rounded from the slot number: slot 3 starts
  // 500,500 ticks after the base, where adding up rounded lengths would give 500,499.
  const double rate = 60000.0 / 1001;
  Queue(7, rate, kStreamBreak | kLiveFrame);
  ASSERT_TRUE(delivered_.WaitFor(6));
  packer_.Close();

  const auto frames = delivered_.Entries();
  EXPECT_EQ(frames[0].times.flags & ~kSlotsSkipped, kStreamBreak | kLiveFrame);
  for (size_t i = 1; i < frames.size(); ++i) {
    const FrameTimes& times = frames[i].times;
    const double slot = std::round((times.start - kBase) * rate / kTicksPerSecond);
    EXPECT_EQ(times.start, kBase + std::llround(slot * kTicksPerSecond / rate));
    EXPECT_EQ(times.stop, kBase + std::llround((slot + 1) * kTicksPerSecond / rate));
    EXPECT_GE(times.start, frames[i - 1].times.stop);
    EXPECT_EQ(times.flags, kDuplicateFrame | kLiveFrame);
    EXPECT_EQ(frames[i].picture, Bytes(8, 7));
    EXPECT_EQ(frames[i].props.video, frames[0].props.video);
    EXPECT_EQ(frames[i].props.audio, AudioProps{});
    EXPECT_TRUE(frames[i].sound.empty());
  }
  EXPECT_EQ(packer_.Node().Get(SinkFramePacker::kSkippedOut), std::ssize(frames) - 1);
}

TEST_F(FramePacker, DropsWhatFindsNoRoomAndStopsWithoutWaitingForItsSlot) {
  // The first slot is hours away.
  for (uint8_t i = 0; i < 3; ++i) Queue(i, 1e-6);
  EXPECT_EQ(packer_.Node().Get(SinkFramePacker::kSkippedIn), 2);
  packer_.Close();
  Queue(3);
  // Neither the picture that was waiting nor the one queued after Close may stay alive.
  EXPECT_EQ(core_.LiveFrames(), 0);
  EXPECT_EQ(delivered_.Count(), 0U);
}

TEST_F(FramePacker, StartsAnewAtAnotherRateAndMarksTheSlotsItLeftEmpty) {
  packer_.Node().Set(SinkFramePacker::kDuplicateFrames, false);
  Queue(0, 1e-6);
  // The new rate discards picture 0, which would have waited for hours, so picture 1 is the first
  // to come out.
  Queue(1);
  // With duplicates off, a slot that passes without a new picture is counted here and marked on
  // the next frame.
  ASSERT_TRUE(WaitUntil([&] { return packer_.Node().Get(SinkFramePacker::kSkippedOut) > 0; }));
  Sleep(5);
  Queue(2);
  ASSERT_TRUE(delivered_.WaitFor(2));

  const auto frames = delivered_.Entries();
  EXPECT_EQ(frames[0].picture[0], 1);
  EXPECT_EQ(frames[1].picture[0], 2);
  EXPECT_EQ(frames[1].times.flags, kSlotsSkipped);
  EXPECT_EQ(frames[1].times.stop - frames[1].times.start, 20 * kMs);
}

using PacedSink = SinkFixture;

TEST_F(PacedSink, LeavesOutSlotsToKeepUpWithSoundThatRunsAhead) {
  constexpr int64_t kSlot = 5 * kMs;
  constexpr int64_t kAhead = 3600 * kTicksPerSecond;
  Set(L"video.correct-fps", L"true");
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2, 16, 4, kSlot)));
  ASSERT_OK(Connect(L"Audio 1", AudioType()));
  uint8_t number = 0;
  // Both rounds move the clock an hour ahead. With sound, the tenth picture after that jumps to 20
  // ms short of the hour, give or take a slot; without sound it does not.
  for (const bool withSound : {false, true}) {
    Set(L"audio.disabled", withSound ? L"false" : L"true");
    clock_->now = kFrame;
    ASSERT_OK(sink_->Run(0));
    // The times of a picture when it is first delivered.
    const auto timesOfNext = [&] {
      const Bytes picture(128, ++number);
      EXPECT_OK(Push(L"Video", {picture}));
      FrameTimes times;
      EXPECT_TRUE(WaitUntil([&] {
        const auto frames = Frames();
        const auto found = std::ranges::find(frames, picture, &FrameSnapshot::picture);
        if (found != frames.end()) times = found->times;
        return found != frames.end();
      }));
      return times;
    };
    const int64_t origin = timesOfNext().start;

    clock_->now = kAhead;
    for (int i = 0; i < 9; ++i) EXPECT_LT(timesOfNext().stop, kAhead / 2);
    const FrameTimes times = timesOfNext();
    EXPECT_EQ((times.start - origin) % kSlot, 0);
    if (withSound) {
      EXPECT_NEAR(times.stop, kAhead - 20 * kMs, kSlot);
      EXPECT_TRUE(times.flags & kSlotsSkipped);
    } else {
      EXPECT_LT(times.stop, kAhead / 2);
    }
    ASSERT_OK(sink_->Stop());
  }
}

TEST_F(PacedSink, StopsRepeatingWhenSwitchedOffStoppedOrReleased) {
  // Releasing the sink comes last, since the loop needs it for the other two.
  const std::function<void()> ends[] = {[&] { Set(L"video.correct-fps", L"false"); },
                                        [&] { sink_->Stop(); }, [&] { sink_.Reset(); }};
  ASSERT_OK(Connect(L"Video", VideoType(kYUY2, 16, 4, 5 * kMs)));
  for (const auto& end : ends) {
    Set(L"video.correct-fps", L"true");
    ASSERT_OK(sink_->Run(0));
    const size_t before = receiver_->frames.Count();
    ASSERT_OK(Push(L"Video", {Counting(128)}));
    // One push has to give three frames, so at least two are repeats.
    ASSERT_TRUE(receiver_->frames.WaitFor(before + 3));
    EXPECT_EQ(Frames().back().props.signalLocked, 1);

    end();
    const size_t atEnd = receiver_->frames.Count();
    Sleep(30);
    EXPECT_EQ(receiver_->frames.Count(), atEnd);
  }
}

}  // namespace
}  // namespace zd::test
