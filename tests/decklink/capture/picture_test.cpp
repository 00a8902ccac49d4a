/*
 * Compares the pictures and sound that a reader gets with those the simulated card produced, down
 * to pixels, samples and times. Pictures and tones carry numbers, so a test can tell which arrival
 * it holds and notice a loss. Properties and the signal decide what the card captures and what is
 * delivered, either in the card's own buffer or through a copy. The last test works on the memory
 * allocator alone, without a running capture.
 */
#include "tests/decklink/capture/capture_fixture.h"

#include <future>

namespace zd::test {
namespace {

using enum DisplayMode;
using CapturedPicture = CaptureTest;

TEST_F(CapturedPicture, FirstReadDetectsTheSignalAndDeliversItExactly) {
  ComPtr<IMFrame_I> none;
  reader = source.CreateReader();
  // This read starts the capture and times out because no picture has been stepped in yet.
  ASSERT_HR(source.TryRead(reader, none), kErrorTimeout);

  for (uint32_t number = 0; number < 2; ++number) {
    const auto frame = NextFrame();
    const FrameSnapshot got = Snapshot(frame);
    EXPECT_EQ(got.props.video, VideoPropsFromFormat(eMVF_HD1080_50i, kHDYC));
    EXPECT_TRUE(got.picture == sim::TestPicture(got.props.video).Draw(number));
    EXPECT_EQ(got.props.audio, kStereo);
    // At 48000 Hz a picture of 1/25 s has 1920 samples, so picture 1 must begin at sample 1920.
    EXPECT_TRUE(got.sound == sim::MakeTone(kStereo, 1920 * number, 1920));
    EXPECT_EQ(got.props.signalLocked, 1);
    // Times are in units of 100 ns: 40 ms per picture makes 400,000, and picture 1 lasts from
    // 400,000 to 800,000.
    EXPECT_EQ(got.times.start, 400'000 * number);
    EXPECT_EQ(got.times.stop, 400'000 * (number + 1));
    EXPECT_EQ(got.times.flags, number == 0 ? kLiveFrame | kStreamBreak : kLiveFrame);
    EXPECT_EQ(FrameGetNamedValue(frame.Get(), kValueHardwareTime), 400'000 * number);
    EXPECT_GT(FrameGetNamedValue(frame.Get(), kValueCaptureTime), 0);
  }
  // The switch from the initial NTSC to the detected mode costs no picture, since number 0 was
  // delivered above.
  EXPECT_EQ(Enables(), (Calls{Enabled(Ntsc), Enabled(Hd1080i50)}));
  EXPECT_EQ(source.VideoFormat(FormatListType::Input).format, eMVF_HD1080_50i);

  source.Set(L"bmd.locked_video", L"false");
  EXPECT_EQ(Next().props.signalLocked, 0);
}

TEST_F(CapturedPicture, PropertiesAndSignalDecideThePixelFormat) {
  using enum PixelFormat;
  constexpr wchar_t kCopy[] = L"bmd.no_copy=false";
  // What the card captures and what is delivered can differ. Ancillary capture needs 10-bit YUV
  // from the card but still delivers 8-bit pictures. An RGB signal passes as RGB32 without a copy,
  // while with one it becomes HDYC unless 10 bits are asked for.
  const struct {
    const wchar_t* props;
    sim::Signal signal;
    PixelFormat onCard;
    FourCC delivered;
  } cases[] = {
      {L"", {Ntsc}, Yuv8, kUYVY},
      {kCopy, {Ntsc}, Yuv8, kUYVY},
      {kCopy, {Hd720p50}, Yuv8, kHDYC},
      {L"bmd.10bit=true", {Hd720p50}, Yuv10, kV210},
      {L"bmd.10bit=true bmd.no_copy=false", {Hd1080p25}, Yuv10, kV210},
      {L"vanc.capture=true", {Pal}, Yuv10, kUYVY},
      {L"vanc.capture_anc=true bmd.no_copy=false", {Hd720p50}, Yuv10, kHDYC},
      {L"", {Hd720p50, true}, Bgra8, kRGB32},
      {kCopy, {Hd720p50, true}, Bgra8, kHDYC},
      {L"bmd.10bit=true bmd.no_copy=false", {Hd720p50, true}, Bgra8, kRGB32},
  };
  core.GuardPictures();
  for (const auto& [props, signal, onCard, delivered] : cases) {
    SCOPED_TRACE(testing::Message() << props << " " << signal.rgb);
    Install({sim::CardProfile{}});
    source.SetDevice(0, DeviceType::Video, props);
    Input().SetSignal(signal);
    reader = source.OpenReader();

    const FrameSnapshot got = Next();
    const VideoProps& video = got.props.video;
    EXPECT_EQ(Enables().back(), Enabled(signal.mode, onCard));
    // The expectation is built from the format that arrived, so this line checks the pixel format
    // and the properties that follow from it; the mode is checked by the enable call.
    EXPECT_EQ(video, VideoPropsFromFormat(video.format, delivered));
    EXPECT_EQ(PictureNumber(got), 0u);
    // The card leaves alpha 0, and the test picture is opaque.
    if (delivered == kRGB32 || delivered == kV210) {
      EXPECT_TRUE(got.picture == sim::TestPicture(video).Draw(0));
    }
  }
}

TEST_F(CapturedPicture, TenBitRgbComesAsEightBitsUnlessAskedFor) {
  for (const wchar_t* noCopy : {L"true", L"false"}) {
    Install({sim::CardProfile{}});
    source.Set(L"bmd.no_copy", noCopy);
    ASSERT_OK(ChooseInput(eMVF_HD720_50p, kR210));
    Input().SetSignal({.mode = Hd720p50, .rgb = true});
    reader = source.OpenReader();
    const FrameSnapshot converted = Next();
    // Choosing R210 for the input does not change what is delivered; that takes the selection made
    // below.
    EXPECT_EQ(converted.props.video.fourcc, kHDYC);
    EXPECT_EQ(PictureNumber(converted), 0u);

    source.SetVideoFormat(FormatListType::Selected, {.fourcc = kR210});
    const FrameSnapshot kept = Next();
    EXPECT_EQ(kept.props.video.fourcc, kR210);
    // A negative height is the Windows convention for a picture stored with its top row first.
    EXPECT_EQ(kept.props.video.height, -720);
    // The pixel format changed during capture, yet the next picture in sequence arrives.
    EXPECT_EQ(PictureNumber(kept), 1u);
  }
}

TEST_F(CapturedPicture, QueuedFramesKeepTheirOwnPicturesWithoutACopy) {
  Start(Pal);
  const int64_t copies = core.Counts().pictureCopies;
  // Stays planted for the rest of the test, so the pictures below can only arrive by a route that
  // does not create frames in this way.
  core.Fail(CoreCall::CreateFrame);
  // Three is as many as the queue holds without dropping the oldest.
  Input().Step(3);
  EXPECT_EQ(core.Counts().pictureCopies, copies);
  for (uint32_t number = 0; number < 3; ++number)
    EXPECT_EQ(PictureNumber(Snapshot(Take())), number);
}

TEST_F(CapturedPicture, PropsDescribeTheRealPictureWithTheClientsOverrides) {
  ASSERT_OK(ChooseInput(eMVF_PAL_16x9));
  Start(Pal);
  EXPECT_EQ(Next().props.video, VideoPropsFromFormat(eMVF_PAL_16x9));

  // The selected size and pixels do not alter the described picture, which stays PAL; the mismatch
  // shows in the format becoming Custom. Inverse reverses the field order of the real format, here
  // to bottom first.
  source.SetVideoFormat(FormatListType::Selected, {.format = eMVF_HD1080_50i, .fourcc = kRGB32});
  source.SetVideoFormat(FormatListType::Conversion, {.scan = Scan::Inverse});
  VideoProps expected = VideoPropsFromFormat(eMVF_PAL_16x9);
  expected.format = eMVF_Custom;
  expected.scan = Scan::BottomFirst;
  // Two pictures, so that an inversion applied on top of the previous one would show by turning
  // the order back.
  for (uint32_t number = 1; number < 3; ++number) {
    const FrameSnapshot got = Next();
    EXPECT_EQ(got.props.video, expected);
    EXPECT_EQ(PictureNumber(got), number);
  }
}

TEST_F(CapturedPicture, ResumesWithoutAGapInTimeAfterTheSignalWasLost) {
  Start(Pal);
  Next();
  Input().SetSignal({.mode = Unknown});
  // These arrivals use up numbers 1 to 5 but deliver nothing, so the next picture is 6.
  Input().Step(5);
  ComPtr<IMFrame_I> none;
  EXPECT_HR(source.TryRead(reader, none), kErrorTimeout);

  Input().SetSignal({.mode = Pal});
  const FrameSnapshot got = Next();
  EXPECT_EQ(PictureNumber(got), 6u);
  // Sound for one picture: 1920 samples of 4 bytes, with nothing piled up from the time without a
  // signal.
  EXPECT_EQ(got.sound.size(), 1920 * 4u);
  // Time goes on where picture 0 ended, at 400,000, as though the lost pictures had not existed.
  EXPECT_EQ(got.times.start, 400'000);
}

TEST_F(CapturedPicture, AFailureOfTheCoreCostsOneFrame) {
  const struct {
    const wchar_t* props;
    CoreCall call;
  } cases[] = {{L"bmd.no_copy=true", CoreCall::CreateBuffer},
               {L"bmd.no_copy=false", CoreCall::CreateFrame},
               {L"bmd.no_copy=true vanc.capture=true", CoreCall::Copy}};
  for (const auto& [props, call] : cases) {
    Install({sim::CardProfile{}});
    source.SetDevice(0, DeviceType::Video, props);
    Start(Pal);
    // Planted after the start and for one call, so that picture 0 is the one to suffer and picture
    // 1 shows the recovery.
    core.Fail(call, {.times = 1});
    Input().Step();
    EXPECT_FALSE(Take()) << props;
    EXPECT_EQ(PictureNumber(Next()), 1u) << props;
  }
}

TEST_F(CapturedPicture, TheLossTestDropsFramesInSpells) {
  Start(Pal);
  source.Set(L"debug.no_video_test", L"true");
  int delivered = 0;
  // Counts the arrivals that led to a frame; each is taken at once, so the queue cannot drop any
  // by itself.
  for (int i = 0; i < 200; ++i) delivered += Input().Step() && Take();
  // The bounds are wide because the pattern of losses is not fixed: some pictures must come
  // through and some must not.
  EXPECT_GT(delivered, 10);
  EXPECT_LT(delivered, 190);

  source.Set(L"debug.no_video_test", L"false");
  // The 200 steps used numbers 0 to 199, delivered or not.
  EXPECT_EQ(PictureNumber(Next()), 200u);
}

TEST_F(CapturedPicture, AllocatorLetsOneBufferMoreThanItsLimitOut) {
  const auto allocator = source.As<IDeckLinkMemoryAllocator>();
  source.Set(L"bmd.max_allocated_frames", L"2");
  ASSERT_OK(allocator->Commit());
  void* buffers[4] = {};
  // With a limit of 2, three buffers are still granted; the fourth request below is the first to
  // fail.
  for (int i = 0; i < 3; ++i) ASSERT_OK(allocator->AllocateBuffer(4096, &buffers[i]));
  // Passes the address of the array, which is not a buffer of this allocator. The call succeeds
  // but frees no place, as the next request shows.
  EXPECT_OK(allocator->ReleaseBuffer(buffers));
  EXPECT_HR(allocator->AllocateBuffer(4096, &buffers[3]), E_OUTOFMEMORY);
  allocator->ReleaseBuffer(buffers[0]);
  EXPECT_OK(allocator->AllocateBuffer(4096, &buffers[0]));

  source.Set(L"bmd.max_allocated_frames", L"0");
  // With the limit at 0 and a new commit, a fourth buffer is granted beside the three in use.
  allocator->Commit();
  EXPECT_OK(allocator->AllocateBuffer(4096, &buffers[3]));
  EXPECT_EQ(core.LiveFrames(), 4);

  // Runs on a thread of its own because Decommit waits for the buffers still out, and this thread
  // has to release them.
  auto decommitted = std::async(std::launch::async, [&] { return allocator->Decommit(); });
  // The timeout proves that Decommit is still waiting while the four buffers are out.
  EXPECT_EQ(decommitted.wait_for(std::chrono::milliseconds(50)), std::future_status::timeout);
  for (void* buffer : buffers) allocator->ReleaseBuffer(buffer);
  EXPECT_OK(decommitted.get());
  EXPECT_EQ(core.LiveFrames(), 0);
}

}  // namespace
}  // namespace zd::test
