/*
 * Checks which sound goes with which picture when the card delivers them apart, loses pictures,
 * delays the sound or is set to other formats. A script on the simulated input shapes each
 * arrival, a tick makes it happen, and the frame read back is judged by the numbers that its
 * picture and tone carry. Tone numbers count samples from the first tick, so a gap or a repeat in
 * the sound shows in them.
 */
#include "tests/decklink/capture/capture_fixture.h"

#include <set>

namespace zd::test {
namespace {

using enum DisplayMode;

// The samples of one frame at 25 frames a second: 48000 / 25.
constexpr int kSamples = 1920;

class CapturedAudio : public CaptureTest {
 protected:
  void LosePictures(const std::set<uint32_t>& numbers) const {
    // Only the picture is left out; its sound still arrives. The set is copied, since the script
    // runs after this call has returned.
    Input().SetScript([=](sim::Arrival& next) { next.video = !numbers.contains(next.number); });
  }
};

TEST_F(CapturedAudio, JoinsPictureAndSoundThatComeApart) {
  Start(Pal);
  Input().SetScript([](sim::Arrival& next) {
    next.apart = true;
    next.audio = next.number != 1;
  });
  EXPECT_EQ(ToneNumber(Next()), 0);
  // Steps by hand, because Next() throws when a tick gives no frame.
  Input().Step();
  EXPECT_FALSE(Take()) << "the picture waits for its sound";

  // Tick 2 settles that picture 1 has no sound. It comes out alone, and picture 2 can then be
  // taken without another tick, with its tone at 3840.
  const FrameSnapshot alone = Next();
  EXPECT_EQ(PictureNumber(alone), 1u);
  EXPECT_TRUE(alone.sound.empty());
  const FrameSnapshot after = Snapshot(Take());
  EXPECT_EQ(PictureNumber(after), 2u);
  EXPECT_EQ(ToneNumber(after), 2 * kSamples);
  EXPECT_EQ(after.times.start, 800'000);
}

TEST_F(CapturedAudio, SoundOfLostPicturesGoesWithTheNextUpToALimit) {
  Start(Pal);
  LosePictures({0, 1, 4, 5, 6, 7, 8});
  Input().Step(2);
  EXPECT_FALSE(Take());
  // The sound of pictures 0 and 1 was kept, so picture 2 carries 5760 samples from the very start.
  EXPECT_TRUE(Next().sound == sim::MakeTone(kStereo, 0, 3 * kSamples));
  EXPECT_TRUE(Next().sound == sim::MakeTone(kStereo, 3 * kSamples, kSamples));

  Input().Step(5);
  // After five losses, picture 9 carries only the sound of 8 and 9, from sample 15,360 on. That of
  // 4 to 7 is gone.
  EXPECT_TRUE(Next().sound == sim::MakeTone(kStereo, 8 * kSamples, 2 * kSamples));
}

TEST_F(CapturedAudio, DelayFillsWithSilenceAndDropsTheOldestWhenShortened) {
  // 0.05 s is 2400 samples. The first frame has no sound, which covers 1920 of them, and the
  // second begins with the other 480 as silence before the first 1440 of the tone.
  source.Set(L"audio.delay", L"0.05");
  Start(Hd1080p25);
  EXPECT_TRUE(Next().sound.empty());
  Bytes second(480 * sim::SampleFrameBytes(kStereo));
  std::ranges::copy(sim::MakeTone(kStereo, 0, 1440), std::back_inserter(second));
  EXPECT_TRUE(Next().sound == second);
  EXPECT_TRUE(Next().sound == sim::MakeTone(kStereo, 1440, kSamples));

  source.Set(L"audio.delay", L"0.001");
  // 0.001 s is 48 samples. Four ticks have brought 7680, so the frame ends at 7632 and starts at
  // 5712; samples 3360 to 5711 are dropped.
  EXPECT_TRUE(Next().sound == sim::MakeTone(kStereo, 5712, kSamples));

  source.Set(L"audio.delay", L"0");
  // The 48 samples still held back are dropped too, so the frame starts with its own sound at
  // 7680.
  EXPECT_EQ(ToneNumber(Next()), 4 * kSamples);
  source.Set(L"audio.delay", L"0.04");
  EXPECT_TRUE(Next().sound.empty()) << "nothing is left of the earlier delay";
  EXPECT_EQ(ToneNumber(Next()), 5 * kSamples);

  // An absurd delay must not keep the picture from coming.
  source.Set(L"audio.delay", L"1e300");
  EXPECT_EQ(PictureNumber(Next()), 7u);
}

TEST_F(CapturedAudio, IsLabelledWithWhatTheCardWasEnabledWith) {
  ASSERT_OK(source.SetAudioFormat(FormatListType::Selected, {8, 44100, kFloatBits}));
  Start(Pal);
  constexpr AudioProps kOnCard = {8, 48000, 16};
  EXPECT_EQ(Next().props.audio, kOnCard);

  constexpr AudioProps kLater = {16, 48000, 32};
  ASSERT_OK(source.SetAudioFormat(FormatListType::Selected, kLater));
  // The new format waits for the next start; the running capture keeps the one that the card was
  // enabled with.
  EXPECT_TRUE(Next().sound == sim::MakeTone(kOnCard, kSamples, kSamples));

  Close();
  Start(Pal);
  const FrameSnapshot got = Next();
  EXPECT_EQ(got.props.audio, kLater);
  // The simulated tone runs on while the source is closed and opened, so two earlier ticks put it
  // at 3840.
  EXPECT_EQ(ToneNumber(got), 2 * kSamples);
}

TEST_F(CapturedAudio, AnUnspecifiedFormatTakesAsManyChannelsAsTheCardHas) {
  sim::CardProfile small;
  small.attributes[decklink::Attribute::MaxAudioChannels] = 8;
  Install({small});
  ASSERT_OK(source.As<IZDFormat>()->SetAudioFormat(FormatListType::Input, nullptr));
  Start(Pal);
  EXPECT_EQ(Next().props.audio, (AudioProps{8, 48000, 16}));
}

// A count that the card refuses would leave the client without frames.
TEST_F(CapturedAudio, ASelectedChannelCountThatTheCardCannotTakeGetsTheNearestItCan) {
  // The results are 2, 8 or 16 channels, or no sound at all. A request for 14 on a card with 12
  // gets 8, since 16 would be more than the card has.
  const struct {
    int64_t mostOnCard;
    int32_t selected, captured;
  } cases[] = {{16, 6, 8},  {16, 1, 2}, {16, 24, 16}, {16, 16, 16},
               {12, 14, 8}, {0, 2, 0},  {0, 0, 0}};
  for (const auto& test : cases) {
    SCOPED_TRACE(testing::Message() << test.mostOnCard << " " << test.selected);
    sim::CardProfile card;
    card.attributes[decklink::Attribute::MaxAudioChannels] = test.mostOnCard;
    Install({card});
    ASSERT_OK(source.SetAudioFormat(FormatListType::Selected, {test.selected, 48000, 16}));
    Start(Pal);
    const FrameSnapshot frame = Next();
    const auto enabled = Log().Calls("Input.EnableAudioInput");
    if (test.captured == 0) {
      EXPECT_EQ(frame.props.audio, AudioProps{});
      EXPECT_TRUE(frame.sound.empty());
      // Without channels the card's audio input must not be enabled at all, not even with a count
      // of 0.
      EXPECT_TRUE(enabled.empty());
      continue;
    }
    EXPECT_EQ(frame.props.audio, (AudioProps{test.captured, 48000, 16}));
    EXPECT_EQ(ToneNumber(frame), 0);
    ASSERT_FALSE(enabled.empty());
    EXPECT_EQ(enabled.back(), sim::ArgumentList(48000, 16, test.captured));
  }
}

TEST_F(CapturedAudio, CanBeTurnedOffByDeviceOrByFormat) {
  const auto expectSilentFrame = [&](int64_t start) {
    const FrameSnapshot got = Next();
    EXPECT_EQ(got.props.audio, AudioProps{});
    EXPECT_TRUE(got.sound.empty());
    EXPECT_EQ(got.times.start, start);
  };
  Start(Pal);
  ASSERT_OK(source.SetDevice(1, DeviceType::Audio));
  EXPECT_EQ(source.CurrentDevice(DeviceType::Audio), 1);
  expectSilentFrame(0);
  ASSERT_OK(source.SetDevice(0, DeviceType::Audio));
  EXPECT_EQ(ToneNumber(Next()), kSamples);

  ASSERT_OK(source.SetAudioFormat(FormatListType::Input, {.channels = -1}));
  // The running capture loses its sound at once. Only after the restart below is the card's audio
  // input off as well, and the times begin at 0 again.
  expectSilentFrame(800'000);
  Close();
  Start(Pal);
  EXPECT_FALSE(Input().State().audioEnabled);
  expectSilentFrame(0);
  expectSilentFrame(400'000);
}

TEST_F(CapturedAudio, ALostPictureIsRepeatedWithItsDelayedSound) {
  const std::pair<DisplayMode, const wchar_t*> cases[] = {
      {Hd1080p25, L"false"}, {Hd1080i50, L"false"}, {Pal, L"true"}};
  for (const auto& [mode, tenBit] : cases) {
    Install({sim::CardProfile{}});
    source.SetDevice(0, DeviceType::Video, L"bmd.correct_dropped=true audio.delay=0.04");
    // The three cases cover progressive, interlaced and 10-bit pictures, each of which has to be
    // repeated correctly.
    source.Set(L"bmd.10bit", tenBit);
    Start(mode);
    LosePictures({1});
    const FrameSnapshot first = Next();
    Input().Step();

    // The delay of 0.04 s is one frame, so the repeat at 400,000 carries the tone of tick 0.
    // Picture 2 is then already waiting, with the tone from 1920 on.
    const FrameSnapshot repeat = Next();
    EXPECT_EQ(repeat.props.video, first.props.video);
    EXPECT_EQ(PictureNumber(repeat), 0u);
    EXPECT_EQ(ToneNumber(repeat), 0);
    EXPECT_EQ(repeat.times, (FrameTimes{400'000, 800'000, {.flags = kTimecodeAbsent}, kLiveFrame}));
    const FrameSnapshot after = Snapshot(Take());
    EXPECT_EQ(PictureNumber(after), 2u);
    EXPECT_EQ(ToneNumber(after), kSamples);
    EXPECT_EQ(after.times.start, 800'000);
  }
}

TEST_F(CapturedAudio, AnInterlacedRepeatShowsTheLaterFieldOnly) {
  constexpr uint8_t kEarlier = 40, kLater = 200;
  source.Set(L"bmd.correct_dropped", L"true");
  Start(Pal);
  Input().SetScript([&](sim::Arrival& next) {
    // Every picture after the first is lost, so the repeat has to be made from picture 0 alone.
    next.video = next.number == 0;
    next.paint = [&](const VideoProps& video, std::span<uint8_t> picture) {
      for (size_t i = 0; i < picture.size(); ++i) {
        // Even rows get one shade and odd rows the other, so each field has its own.
        picture[i] = i / video.rowBytes % 2 ? kLater : kEarlier;
      }
    };
  });
  Next();
  Input().Step();
  const Bytes repeat = Next().picture;
  // That is all 829,440 bytes of the picture: the rows of the earlier field have been replaced as
  // well.
  EXPECT_EQ(std::ranges::count(repeat, kLater), 720 * 576 * 2);
}

}  // namespace
}  // namespace zd::test
