#include "tests/decklink/capture/capture_fixture.h"

namespace zd::test {
namespace {

using enum DisplayMode;
using CapturedPicture = CaptureTest;

TEST_F(CapturedPicture, FirstReadDetectsTheSignalAndDeliversItExactly) {
  ComPtr<IMFrame_I> none;
  reader = source.CreateReader();
  ASSERT_HR(source.TryRead(reader, none), kErrorTimeout);

  for (uint32_t number = 0; number < 2; ++number) {
    const auto frame = NextFrame();
    const FrameSnapshot got = Snapshot(frame);
    EXPECT_EQ(got.props.video, VideoPropsFromFormat(eMVF_HD1080_50i, kHDYC));
    EXPECT_TRUE(got.picture == sim::TestPicture(got.props.video).Draw(number));
    EXPECT_EQ(got.props.audio, kStereo);
    EXPECT_TRUE(got.sound == sim::MakeTone(kStereo, 1920 * number, 1920));
    EXPECT_EQ(got.props.signalLocked, 1);
    EXPECT_EQ(got.times.start, 400'000 * number);
    EXPECT_EQ(got.times.stop, 400'000 * (number + 1));
    EXPECT_EQ(got.times.flags, number == 0 ? kLiveFrame | kStreamBreak : kLiveFrame);
    EXPECT_EQ(FrameGetNamedValue(frame.Get(), kValueHardwareTime), 400'000 * number);
    EXPECT_GT(FrameGetNamedValue(frame.Get(), kValueCaptureTime), 0);
  }
  EXPECT_EQ(Enables(), (Calls{Enabled(Ntsc), Enabled(Hd1080i50)}));
  EXPECT_EQ(source.VideoFormat(FormatListType::Input).format, eMVF_HD1080_50i);

  source.Set(L"bmd.locked_video", L"false");
  EXPECT_EQ(Next().props.signalLocked, 0);
}

}  // namespace
}  // namespace zd::test
