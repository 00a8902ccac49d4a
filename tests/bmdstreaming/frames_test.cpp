// From packets to frames: decoding, lip sync, pacing, and streams that misbehave.
#include "foundation/clock.h"
#include "tests/bmdstreaming/support/rig.h"
#include "tests/support/results.h"

#include <mferror.h>

#include <algorithm>

namespace zd::test {
namespace {

constexpr int64_t kSamplesPerMillisecond = 48;
constexpr size_t kBlockBytes = 4;

struct Frames : testing::Test, StreamingRig {
  Frames() { Start(); }

  void ExpectFrame(int64_t number) {
    const FrameSnapshot frame = Read();
    EXPECT_EQ(frame.times.start, number * kFrameDuration);
    EXPECT_TRUE(frame.picture == Bytes(frame.picture.size(), static_cast<uint8_t>(number)));
    EXPECT_TRUE(frame.sound == Ramp(number * kSamplesPerFrame, kSamplesPerFrame)) << number;
  }
};

TEST_F(Frames, CarryPictureTimesAndUnbrokenAudio) {
  constexpr int64_t kFrames = 12;
  constexpr int64_t kAacSamples = 1024;
  decoders.video.codedSize = FrameSize{1920, 1088};
  SendPicture({0x67, 0x42}, 0);
  for (int k = 0; k < kFrames; ++k) SendPicture(Slice(k), k * kFrameDuration);
  for (int64_t at = 0; at < kFrames * kSamplesPerFrame; at += kAacSamples) {
    SendAudio(Ramp(at, kAacSamples), at * kFrameDuration / kSamplesPerFrame);
  }

  for (int k = 0; k < kFrames; ++k) {
    const FrameSnapshot frame = Read();
    EXPECT_EQ(frame.props.video, VideoPropsFromFormat(eMVF_HD1080_50i, kYUY2));
    EXPECT_EQ(frame.props.audio, (AudioProps{2, 48000, 16}));
    EXPECT_EQ(frame.props.signalLocked, 1);
    EXPECT_EQ(frame.times, TimesOfFrame(k, 25, k == 0 ? kLiveFrame | kStreamBreak : kLiveFrame));
    EXPECT_TRUE(frame.picture == Bytes(size_t{3840} * 1080, k));
    EXPECT_TRUE(frame.sound == Ramp(k * kSamplesPerFrame, kSamplesPerFrame));
  }
  EXPECT_EQ(decoders.video.log.Calls("SetOutputType"),
            (std::vector<sim::Arguments>{{kYUY2}, {kYUY2}}));
}

// A slow machine only makes frames later, so the test states how early they may be.
TEST_F(Frames, OfABurstLeaveAtTheirOwnRateBehindAReserve) {
  const PreciseClock clock;
  for (int k = 0; k < 10; ++k) SendFrame(k);
  for (int k = 0; k < 10; ++k) {
    Read();
    const int64_t due = k == 0 ? 40 : 200 + 40 * k;
    EXPECT_GE(ClockNow(clock) / kTicksPerMillisecond, due - 2) << k;
  }
}

TEST_F(Frames, ShareOutFractionalSamples) {
  constexpr int64_t kNtscDuration = 333'667;
  decoders.video.pictureDuration = kNtscDuration;
  for (int k = 0; k < 5; ++k) SendPicture(Slice(k), k * kNtscDuration);
  SendAudio(Ramp(0, 9000), 0);

  int64_t at = 0;
  for (const int64_t samples : {1601, 1602, 1601, 1602, 1602}) {
    EXPECT_TRUE(Read().sound == Ramp(at, samples)) << at;
    at += samples;
  }
}

TEST_F(Frames, GetTheirAudioMovedIntoPlaceBeyondThreeMilliseconds) {
  const struct {
    int64_t audioLateBy;
    int64_t silence;
    int64_t lost;
  } cases[] = {{4, 4, 0}, {3, 0, 0}, {-3, 0, 0}, {-4, 0, 4}};
  for (const auto& [audioLateBy, silence, lost] : cases) {
    SCOPED_TRACE(audioLateBy);
    // The first picture ends before the audio begins.
    SendPicture(Slice(1), kTicksPerSecond - 2 * kFrameDuration);
    SendPicture(Slice(2), kTicksPerSecond);
    SendAudio(Ramp(0, 2 * kSamplesPerFrame), kTicksPerSecond + audioLateBy * kTicksPerMillisecond);

    Bytes expected =
        Ramp(lost * kSamplesPerMillisecond, kSamplesPerFrame - silence * kSamplesPerMillisecond);
    expected.insert(expected.begin(), silence * kSamplesPerMillisecond * kBlockBytes, 0);
    const FrameSnapshot frame = Read();
    EXPECT_EQ(frame.picture.front(), 2);
    EXPECT_TRUE(frame.sound == expected);

    ASSERT_OK(source.As<IZDDevice>()->CloseDevice());
    Start();
  }
}

TEST_F(Frames, WithoutDurationGetAnAssumedSpanOfSilenceOnceTheAudioIsUsedUp) {
  SendPicture(Slice(0), 0);
  decoders.video.pictureDuration = 0;
  SendPicture(Slice(1), kFrameDuration);
  SendAudio(Ramp(0, kSamplesPerFrame), 0);
  ExpectFrame(0);
  EXPECT_TRUE(Read().sound == Bytes(1601 * kBlockBytes, 0));
}

TEST_F(Frames, LoseTheirAudioUntilTheNextOpenWhenItIsSwitchedOff) {
  ASSERT_OK(source.SetDevice(1, DeviceType::Audio));
  SendFrame(0);
  EXPECT_TRUE(Read().sound.empty());
  Start();
  SendFrame(1);
  ExpectFrame(1);
}

TEST_F(Frames, ThatDidNotDecodeAreLeftOutWithTheirAudio) {
  const Decoding decodings[] = {Decoding::Sound,         Decoding::Error,      Decoding::Cut,
                                Decoding::Discontinuity, Decoding::Incomplete, Decoding::Sound,
                                Decoding::Sound};
  EXPECT_OK(Device().Send(sim::PacketKind::NalUnit, {}));
  EXPECT_OK(Device().Send(sim::PacketKind::Audio, {}));
  core.Fail(CoreCall::CreateFrameFromBytes, {.after = 3, .times = 1});
  decoders.video.log.Fail("ProcessInput", {.result = MF_E_NOTACCEPTING, .after = 1, .times = 5});
  for (int k = 0; k < std::ssize(decodings); ++k) {
    SendPicture(Slice(k, decodings[k]), k * kFrameDuration);
  }
  SendAudio(Ramp(0, 7 * kSamplesPerFrame), 0);

  ExpectFrame(0);
  const FrameSnapshot marked = Read();
  EXPECT_EQ(marked.times, TimesOfFrame(3, 25, kLiveFrame | kStreamBreak));
  EXPECT_TRUE(marked.sound == Ramp(3 * kSamplesPerFrame, kSamplesPerFrame));
  EXPECT_EQ(Read().times, TimesOfFrame(4, 25, kLiveFrame));
  ExpectFrame(6);
}

TEST_F(Frames, WaitOutATypeChangeThatCannotBeFollowed) {
  decoders.video.offersYuy2 = false;
  ASSERT_OK(Device().Send(sim::PacketKind::NalUnit, Slice(0), 0));
  ASSERT_TRUE(WaitUntil([&] { return decoders.video.log.Count("ProcessOutput") > 0; }));
  Sleep(50);
  EXPECT_EQ(decoders.video.log.Count("ProcessOutput"), 1);

  // A transform that asks for a change for ever cannot hold up the close either.
  decoders.video.offersYuy2 = true;
  decoders.video.log.Fail("ProcessOutput", {.result = MF_E_TRANSFORM_STREAM_CHANGE});
  ASSERT_OK(Device().Send(sim::PacketKind::NalUnit, Slice(1), 0));
  ASSERT_TRUE(WaitUntil([&] { return decoders.video.log.Count("ProcessOutput") > 10; }));
  EXPECT_OK(source.As<IZDDevice>()->CloseDevice());
  EXPECT_EQ(core.LiveFrames(), 0);
}

TEST_F(Frames, GoOnAfterTheirTimesJump) {
  int64_t restarts = 1;
  for (const int64_t first : {1000, 0, 5000}) {
    SendFrame(first);
    SendFrame(first + 1);
    ExpectFrame(first);
    ExpectFrame(first + 1);
    // Both streams are cut off within a frame. Audio of the old times that came after the new
    // pictures would find them before its clock, and drop them.
    const int64_t drained = decoders.audio.inputsDrained;
    SendPicture(Slice(0), (first + 2) * kFrameDuration);
    SendAudio(Ramp(0, 100), (first + 2) * kFrameDuration);
    ASSERT_TRUE(WaitUntil([&] { return decoders.audio.inputsDrained > drained; }));

    Device().GoIdle();
    EXPECT_EQ(Device().Log().Count("StartCapture"), ++restarts);
    ASSERT_TRUE(WaitUntil([&] { return Device().IsEncoding(); }));
  }
}

TEST_F(Frames, OfTheLastSecondsAreKeptWhileAudioIsMissing) {
  constexpr int64_t kSent = 250;
  constexpr int64_t kKept = 75;
  for (int k = 0; k < kSent; ++k) SendPicture(Slice(k), k * kFrameDuration);
  EXPECT_EQ(core.LiveFrames(), kKept);

  constexpr int64_t kOldest = kSent - kKept;
  SendAudio(Ramp(kOldest * kSamplesPerFrame, kSamplesPerFrame), kOldest * kFrameDuration);
  ExpectFrame(kOldest);
}

TEST_F(Frames, FindOnlyTheLastSecondsOfAudioAfterVideoWasMissing) {
  constexpr int64_t kSent = 250;
  for (int k = 0; k < kSent; ++k) {
    SendAudio(Ramp(k * kSamplesPerFrame, kSamplesPerFrame), k * kFrameDuration);
  }
  ASSERT_TRUE(WaitUntil([&] { return decoders.audio.inputsDrained == kSent; }));

  for (const int k : {140, 160}) SendPicture(Slice(k), k * kFrameDuration);
  SendAudio(Ramp(kSent * kSamplesPerFrame, 1), kSent * kFrameDuration);
  ExpectFrame(160);
}

}  // namespace
}  // namespace zd::test
