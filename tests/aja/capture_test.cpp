/*
 * Runs the capture source against a simulated card and checks pictures, times, routing, locks and
 * saved settings. Install builds the rig and then a source with one reader, Start sets the capture
 * going, and Next has the rig take one picture before reading it. The capture works on a thread of
 * its own, so the tests wait for counts in the card's call log instead of sleeping. The same log
 * makes chosen calls fail. Settings go to the registry of the current user, which outlives a
 * source and would outlive a test if SetUp did not clear it.
 */
#include "platform/com/registry_key.h"
#include "tests/aja/rig/rig.h"
#include "tests/support/results.h"

#include <vfwmsgs.h>

#include <thread>

namespace zd::test {
namespace {

using ntv2::InputSource;
using ntv2::RouterInput;
using ntv2::VideoFormat;

constexpr sim::Ntv2Signal kPal = {VideoFormat::SD625i50};
constexpr sim::Ntv2Signal kNoSignal = {};

class AjaCapture : public testing::Test {
 protected:
  void Install(AjaCards cards = {{.signal = kPal}}) {
    // The old source has to go before the rig it works with is replaced. Some tests install
    // several times.
    source.reset();
    rig.emplace(std::move(cards));
    source.emplace(CLSID_ZDLiveAJA);
    reader = source->CreateReader();
  }
  sim::Ntv2CardControl& Card() { return rig->Card(); }
  HRESULT Start() { return source->As<IZDDevice>()->SetDeviceConfig(nullptr, nullptr); }

  FrameSnapshot Read() { return Snapshot(source->Read(reader)); }
  FrameSnapshot Next(ntv2::Channel channel = 0) {
    rig->CaptureOne(channel);
    return Read();
  }
  // Has a change take effect, and answers the first frame after it.
  FrameSnapshot AfterRestart(const std::function<void()>& change, ntv2::Channel channel = 0) {
    // Counted before the change, so a restart that happens while the change is still running is
    // not missed.
    const int64_t starts = Card().Log().Count("StartCirculate");
    change();
    rig->WaitForCalls("StartCirculate", starts + 1);
    return Next(channel);
  }
  // Until the thread has looked at an input a few more times.
  void LetItSearch() {
    // Counts from the calls made so far, so earlier searches do not satisfy the wait.
    rig->WaitForCalls("GetInputFormat", Card().Log().Count("GetInputFormat") + 3);
  }

  std::optional<std::wstring> SavedLineIn(int channel) const {
    RegistryKey key;
    key.Open(HKEY_CURRENT_USER, SettingsKey(channel));
    return key.ReadText(L"line-in");
  }
  // The number here is one above the device's entry: the settings of entry 0 are found under 1,
  // those of entry 1 under 2.
  std::wstring SettingsKey(int channel) const {
    return L"Software\\Tarvelle\\Zandura\\ZDLive\\AJA\\" + rig->Name(channel);
  }

  static int64_t Number(const FrameSnapshot& frame) {
    // A picture without a readable number gives a value that no test expects, so the comparison
    // fails and shows it.
    return sim::ReadPictureNumber(frame.props.video, frame.picture).value_or(UINT32_MAX);
  }

  void SetUp() override { RegDeleteTreeW(HKEY_CURRENT_USER, L"Software\\Tarvelle"); }

  // Declared before the source and therefore destroyed after it, so the source never outlives its
  // cards.
  std::optional<AjaRig> rig;
  std::optional<Client> source;
  ReaderId reader = kNoReader;
};

TEST_F(AjaCapture, DeliversExactPicturesAudioTimesAndTimecode) {
  Install({{.signal = {VideoFormat::HD1080i5994}}});
  rig->core.GuardPictures();
  ASSERT_OK(Start());

  // Starts are in units of 100 ns, each rounded from its exact position so that the error does not
  // add up: one frame lasts 333666.67, two last 667333.33 and three exactly 1001000.
  const int64_t starts[] = {0, 333667, 667333, 1001000, 1334667, 1668333};
  const VideoProps expected = VideoPropsFromFormat(eMVF_HD1080_5994i, kHDYC);
  const AudioProps sound = {16, 48000, 32};
  int64_t samples = 0;
  for (int i = 0; i < 5; ++i) {
    const FrameSnapshot frame = Next();
    ASSERT_EQ(frame.props.video, expected);
    // A line has 1920 pixels of two bytes, which makes 3840.
    EXPECT_TRUE(std::ranges::equal(std::span(frame.picture).first(3840 * 1080),
                                   sim::TestPicture(expected).Draw(i)));
    EXPECT_EQ(frame.times, (FrameTimes{starts[i],
                                       starts[i + 1],
                                       {1, 0, 0, i, 0x1041},
                                       i == 0 ? kLiveFrame | kStreamBreak : kLiveFrame}));
    EXPECT_EQ(frame.props.audio, sound);
    EXPECT_EQ(sim::ReadToneNumber(sound, frame.sound), samples);
    // Sixteen channels of 32 bits make 64 bytes for each sample time. At 48000 Hz a frame lasts
    // 1601.6 of them, so the frames cannot all be equally long, but five of them come to exactly
    // 8008.
    samples += std::ssize(frame.sound) / 64;
  }
  EXPECT_EQ(samples, 8008);
  EXPECT_EQ(source->VideoFormat(FormatListType::Effective).format, eMVF_HD1080_5994i);
  EXPECT_EQ(rig->TaskMode(), 2u);

  // Closing has to undo all that the start took: the task mode, the running ring and both locks.
  ASSERT_OK(source->As<IZDDevice>()->CloseDevice());
  EXPECT_EQ(rig->TaskMode(), 1u);
  EXPECT_EQ(Card().Ring(kIn, 0).state, ntv2::CirculateState::Disabled);
  EXPECT_FALSE(rig->IsLocked(L"Ch0") || rig->IsLocked(L"FmtOrRate7777"));
}

// A card keeps a channel's VANC mode from its last user, and its rows lie above the picture.
TEST_F(AjaCapture, AChannelThatPlayedOutWithVancCapturesThePictureAlone) {
  const VideoProps expected = VideoPropsFromFormat(eMVF_HD1080_50i, kHDYC);
  for (const bool cardKeepsVanc : {false, true}) {
    SCOPED_TRACE(cardKeepsVanc);
    Install({{.signal = {VideoFormat::HD1080i50}}});
    // The channel must first belong to the renderer alone. The inner block then destroys the
    // renderer, and the check behind it confirms that the card kept the tall mode.
    source.reset();
    {
      const Client renderer(CLSID_ZDRendererAJA);
      renderer.Set(L"vanc.enabled", L"true");
      ASSERT_OK(renderer.Put(NumberedFrame(VideoPropsFromFormat(eMVF_HD1080_50i), 0)));
      rig->WaitForCalls("Play", 1);
    }
    ASSERT_EQ(Card().ChannelState(0).vanc, ntv2::VancMode::Tall);
    // With this call failing the card stays in the tall mode, and the capture has to leave out the
    // extra rows itself.
    if (cardKeepsVanc) Card().Log().Fail("SetVancMode");
    source.emplace(CLSID_ZDLiveAJA);
    reader = source->CreateReader();
    ASSERT_OK(Start());

    for (uint32_t number = 0; number < 2; ++number) {
      const FrameSnapshot frame = Next();
      ASSERT_EQ(frame.props.video, expected);
      EXPECT_TRUE(std::ranges::equal(std::span(frame.picture).first(PictureBytes(expected)),
                                     sim::TestPicture(expected).Draw(number)));
    }
    EXPECT_EQ(Card().ChannelState(0).vanc,
              cardKeepsVanc ? ntv2::VancMode::Tall : ntv2::VancMode::Off);
  }
}

TEST_F(AjaCapture, SetsEachChannelUpForItsOwnInput) {
  const struct {
    sim::Ntv2CardProfile card;
    int32_t entry;
    ntv2::Channel channel;
    uint32_t routerSource, reference;
    sim::Arguments ring;  // Crosspoint, first and last frame, audio system.
  } cases[] = {
      {{}, 1, 1, 2, 2, {3, 7, 13, 1}},
      {{.usableFrames = 20}, 3, 3, 49, 7, {9, 18, 20, 3}},
      {{.audioSystems = 2}, 2, 2, 48, 6, {8, 14, 20, 0}},
      {{"Sim0", 0x10538200, 8, 8, 8, 8}, 6, 6, 73, 10, {16, 42, 48, 6}},
      {{"Sim0", 0x10565400, 8, 8, 8, 8}, 4, 4, 69, 8, {14, 28, 34, 0}},
      {{"Sim0", 0x10000000, 2, 1, 1}, 0, 1, 1, 1, {3, 7, 13, 1}},
      {{"Sim0", 0x10244800, 2, 1, 1}, 0, 0, 1, 1, {2, 0, 6, 0}},
  };
  // A copy, because the table is const and each card still needs its signal.
  for (auto test : cases) {
    SCOPED_TRACE(test.routerSource);
    test.card.signal = kPal;
    Install({test.card});
    // The connector starts out as an output, and pictures have to arrive all the same.
    if (test.entry > 0) Card().Card().SetSdiDirection(test.channel, kOut);
    // Entry 0 is already selected, and selecting it again answers S_FALSE, so the check accepts
    // any success.
    ASSERT_TRUE(SUCCEEDED(source->SetDevice(test.entry)));
    ASSERT_OK(Start());

    const FrameSnapshot frame = Next(test.channel);
    EXPECT_EQ(frame.props.video, VideoPropsFromFormat(eMVF_PAL, kUYVY));
    EXPECT_EQ(sim::ReadToneNumber(frame.props.audio, frame.sound), 0);
    EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, test.channel), test.routerSource);
    EXPECT_EQ(Card().Reference(), ntv2::ReferenceSource{test.reference});
    EXPECT_EQ(Card().Log().Calls("InitCirculate").back(), test.ring);
    EXPECT_TRUE(Card().AudioState(test.ring.back()).largeBuffer);
  }
}

TEST_F(AjaCapture, DeliversVideoAloneFromACardWithoutAudio) {
  Install({{.audioChannels = 0, .signal = kPal}});
  ASSERT_OK(Start());
  const FrameSnapshot frame = Next();
  EXPECT_EQ(Number(frame), 0);
  EXPECT_EQ(frame.props.audio, AudioProps{});
  EXPECT_TRUE(frame.sound.empty());
}

TEST_F(AjaCapture, LeavesTheTimecodeEmptyWhileItDoesNotChange) {
  Install({{.signal = {VideoFormat::HD720p50}}});
  ASSERT_OK(Start());
  EXPECT_EQ(Next().times.timecode, (FrameTimecode{1, 0, 0, 0, 0x1120}));
  Card().SetSignal(InputSource::Sdi1, {VideoFormat::HD720p50, false});
  // This timecode still differs from the one before, 1 after 0, and is passed on. The next reading
  // repeats it, and that frame gets an empty one.
  EXPECT_EQ(Next().times.timecode.frames, 1);
  EXPECT_EQ(Next().times.timecode, FrameTimecode{});
}

TEST_F(AjaCapture, FollowsASignalChangeWhileAClientPollsTheInputList) {
  Install(AjaCards(1));
  rig->core.GuardPictures();
  ASSERT_OK(Start());
  EXPECT_EQ(Next().props.video.format, eMVF_HD1080_50i);

  // Asks for the list without pause while the capture restarts. The jthread stops and joins when
  // the test returns.
  std::jthread poller([&](const std::stop_token& stop) {
    while (!stop.stop_requested()) source->VideoFormats(FormatListType::Input);
  });
  const FrameSnapshot frame = AfterRestart([&] {
    Card().SetSignal(InputSource::Sdi1, {VideoFormat::HD720p50});
    source->VideoFormats(FormatListType::Input);
    Card().Step(kIn, 0);
  });
  EXPECT_EQ(frame.props.video, VideoPropsFromFormat(eMVF_HD720_50p));
  EXPECT_EQ(Number(frame), 0);
  // The times start again at 0, and at 50 frames a second the first frame ends at 200000. The
  // timecode is compared with itself and so left out of the check.
  EXPECT_EQ(frame.times, (FrameTimes{0, 200000, frame.times.timecode, kLiveFrame}));
}

TEST_F(AjaCapture, OffersOnlyTheSignalsFormatAsItsInput) {
  Install();
  // Clears what the installation logged, so the count below belongs to one query alone: it reads
  // the signal a single time.
  Card().Log().Clear();
  const Texts formats = source->VideoFormats(FormatListType::Input);
  EXPECT_EQ(formats.size(), 3u);  // With the unspecified and the disabled one.
  EXPECT_EQ(Card().Log().Count("GetInputFormat"), 1);

  const auto choose = [&](uint32_t format, FourCC fourcc) {
    return source->SetVideoFormat(FormatListType::Input, VideoPropsFromFormat(format, fourcc));
  };
  // The format and the pixel layout must both be the signal's. Each is wrong once here.
  EXPECT_HR(choose(eMVF_NTSC, kUYVY), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_HR(choose(eMVF_PAL, kYUY2), VFW_E_TYPE_NOT_ACCEPTED);
  EXPECT_OK(choose(eMVF_PAL, kUYVY));
  EXPECT_EQ(source->AudioFormats(FormatListType::Input).size(), 10u);
  EXPECT_HR(source->SetAudioFormat(FormatListType::Input, {2, 48000, 32}), VFW_E_TYPE_NOT_ACCEPTED);

  // Asking has not set the card up in the thread's place.
  ASSERT_OK(Start());
  EXPECT_EQ(Number(Next()), 0);
  EXPECT_TRUE(rig->IsLocked(L"FmtOrRate5"));
}

TEST_F(AjaCapture, MarksABreakAfterEveryKindOfLoss) {
  Install();
  ASSERT_OK(Start());
  Next();
  // The number counts the pictures the card took, the slot the frames that were delivered. A lost
  // picture moves the number on but not the time: picture 1 fails, so picture 2 lands in slot 1,
  // starts at 400000 and carries the break.
  const auto expectFrame = [&](const FrameSnapshot& frame, int64_t number, int64_t slot, bool gap) {
    EXPECT_EQ(Number(frame), number);
    EXPECT_EQ(frame.times.start, slot * 400000);
    EXPECT_EQ(frame.times.flags, gap ? kLiveFrame | kStreamBreak : kLiveFrame) << number;
  };

  Card().Log().Fail("Capture", {.times = 1});
  Card().Step(kIn, 0);
  rig->WaitForCalls("Capture", 2);
  expectFrame(Next(), 2, 1, true);
  expectFrame(Next(), 3, 2, false);

  // Failing to create a frame does not lose the picture. The capture tries again after waiting for
  // a vertical, at least three times here, and delivers picture 4, though marked as a break.
  rig->core.Fail(CoreCall::CreateFrame, {.times = 3});
  const int64_t waits = Card().Log().Count("WaitForVertical");
  expectFrame(Next(), 4, 3, true);
  EXPECT_GE(Card().Log().Count("WaitForVertical"), waits + 3);

  Card().SetSignal(InputSource::Sdi1, kNoSignal);
  Card().Step(kIn, 0, 10);
  ComPtr<IMFrame_I> none;
  EXPECT_HR(source->TryRead(reader, none), kErrorTimeout);
  Card().SetSignal(InputSource::Sdi1, kPal);
  // Picture 5 follows 4 without a gap, so it carries no break. The flag belongs to the first frame
  // behind the gap, which is 16.
  expectFrame(Next(), 5, 4, false);
  expectFrame(Next(), 16, 5, true);
  expectFrame(Next(), 17, 6, false);
}

TEST_F(AjaCapture, RecoversFromWhatOthersDoToTheCard) {
  Install();
  Card().Log().Fail("SubscribeVertical");
  // Each of these calls fails once, so picture 0 can arrive only if the capture repeats its
  // set-up.
  for (const char* call : {"SetVideoFormat", "ApplyRoutes", "InitCirculate", "StartCirculate"}) {
    Card().Log().Fail(call, {.times = 1});
  }
  ASSERT_OK(Start());
  EXPECT_EQ(Number(Next()), 0);
  // Without the subscription there is nothing to wait on, so the capture has to do without this
  // call.
  EXPECT_EQ(Card().Log().Count("WaitForVertical"), 0);

  // Crosspoint 2 is the ring of channel 0. Stopping it from outside leads to a new start, and the
  // numbers begin at 0 again.
  EXPECT_EQ(Number(AfterRestart([&] { Card().Card().StopCirculate(ntv2::Crosspoint{2}); })), 0);

  const auto turnToRgb = [&] {
    Card().Card().SetBufferFormat(0, ntv2::BufferFormat::Argb);
    Card().Step(kIn, 0);
  };
  // The capture puts its own buffer format back instead of following the change.
  EXPECT_EQ(AfterRestart(turnToRgb).props.video.fourcc, kUYVY);

  // A card that insists on RGB is routed through its colour converter.
  rig->core.GuardPictures();
  Card().Log().Fail("SetBufferFormat", {.when = {0, 1}});
  const FrameSnapshot rgb = AfterRestart(turnToRgb);
  EXPECT_EQ(rgb.props.video.fourcc, kARGB32);
  EXPECT_EQ(rgb.props.video.height, -576);
  EXPECT_EQ(Number(rgb), 0);
  EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, 0), 133u);
}

TEST_F(AjaCapture, WaitsForAUsableSignalOnTheChosenInput) {
  Install();
  for (const VideoFormat unusable : {VideoFormat::Unknown, VideoFormat{6}}) {
    Card().SetSignal(InputSource::Sdi1, {unusable});
    // Starting succeeds without a usable signal. The thread goes on looking, and until it finds
    // one it sets up no ring and holds no format lock.
    ASSERT_OK(Start());
    LetItSearch();
    EXPECT_EQ(Card().Log().Count("InitCirculate"), 0);
    EXPECT_FALSE(rig->IsLocked(L"FmtOrRate7777"));
  }
  // A close ends the search and gives the card back to its driver.
  EXPECT_EQ(rig->TaskMode(), 2u);
  ASSERT_OK(source->As<IZDDevice>()->CloseDevice());
  EXPECT_EQ(rig->TaskMode(), 1u);

  Card().SetSignal(InputSource::Sdi1, kPal);
  ASSERT_OK(Start());
  EXPECT_EQ(Number(Next()), 0);
}

TEST_F(AjaCapture, WaitsWhileAnotherUserHasTheCardInAnotherRate) {
  Install();
  Client renderer(CLSID_ZDRendererAJA);
  ASSERT_OK(renderer.SetDevice(1));
  // The renderer plays NTSC from entry 1 while the capture wants PAL on channel 0. They compete
  // for the card's rate and not for a channel.
  ASSERT_OK(renderer.Put(MakeFrame({.video = {.format = eMVF_NTSC}})));
  ASSERT_OK(Start());
  LetItSearch();
  EXPECT_EQ(Card().Ring(kIn, 0).state, ntv2::CirculateState::Disabled);
  // Once the renderer is gone the waiting capture goes on by itself, with no second start.
  renderer.Release();
  EXPECT_EQ(Number(Next()), 0);
}

TEST_F(AjaCapture, SearchesTheChannelsInputsWhenNoneIsChosen) {
  Install({{.hasAnalog = true, .signal = kNoSignal}});
  // This signal is not on an input of the chosen channel. If the search took it, the frame below
  // would be 720p and not PAL.
  Card().SetSignal(InputSource::Sdi1, {VideoFormat::HD720p50});
  ASSERT_OK(source->SetDevice(2));
  ASSERT_OK(source->As<IZDProps>()->RemoveProperty(Bstr(L"line-in").Get()));
  LetItSearch();
  Card().SetSignal(InputSource::Sdi3, kPal);
  EXPECT_EQ(Next(2).props.video.format, eMVF_PAL);

  const auto moveCable = [&] {
    Card().SetSignal(InputSource::Sdi3, kNoSignal);
    Card().SetSignal(InputSource::Analog, kPal);
    // Crosspoint 8 is the ring of channel 2. It is stopped only after the signals have moved, so
    // the new search already meets the signal on the analog input.
    Card().Card().StopCirculate(ntv2::Crosspoint{8});
  };
  AfterRestart(moveCable, 2);
  EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, 2), 22u);
}

TEST_F(AjaCapture, SwitchesTheLineInAndRemembersIt) {
  Install();
  Card().SetSignal(InputSource::Hdmi, {VideoFormat::HD1080i50});
  EXPECT_EQ(source->Options(L"line-in"), (Texts{L"sdi", L"hdmi"}));
  ASSERT_OK(Start());
  EXPECT_EQ(Next().props.video.format, eMVF_PAL);

  const FrameSnapshot frame = AfterRestart([&] { EXPECT_OK(source->Set(L"line-in", L"hdmi")); });
  EXPECT_EQ(frame.props.video.format, eMVF_HD1080_50i);
  EXPECT_EQ(Number(frame), 0);
  EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, 0), 23u);
  EXPECT_EQ(Card().Reference(), ntv2::ReferenceSource{5});
  EXPECT_EQ(Card().AudioState(0).input, InputSource::Hdmi);
  // Choosing the current line-in again changes nothing, which S_FALSE reports.
  EXPECT_HR(source->Set(L"line-in", L"hdmi"), S_FALSE);
  EXPECT_OK(source->Set(L"multiformat", L"true"));
  EXPECT_EQ(SavedLineIn(1), L"hdmi");

  // A new source on the same rig has to find the choice in the registry, and before any start.
  source.reset();
  source.emplace(CLSID_ZDLiveAJA);
  EXPECT_EQ(source->Get(L"line-in"), L"hdmi");
  reader = source->CreateReader();
  ASSERT_OK(Start());
  EXPECT_EQ(Next().props.video.format, eMVF_HD1080_50i);
}

TEST_F(AjaCapture, TakesTheLineInByEveryRoad) {
  Install();
  ASSERT_OK(Start());
  Next();
  const auto device = source->As<IZDDevice>();
  // The roads alternate between HDMI and SDI. Each one therefore changes the input and causes the
  // restart that AfterRestart waits for; two equal choices in a row would leave it waiting.
  const std::function<HRESULT()> roads[] = {
      [&] { return source->Set(L"video::line-in", L"hdmi"); },
      [&] { return source->Set(L"", L"line-in='sdi'"); },
      [&] {
        // This road chooses the entry by its name and not by its value "hdmi".
        return source->As<IMDevice_I>()->SetDeviceListConfig(
            Bstr(L"video::line-in").Get(), Bstr(L"<line-in name='HDMI Video & Audio'/>").Get(),
            nullptr);
      },
      [&] { return source->SetDevice(0, DeviceType::Video, L"line-in='sdi'"); },
      [&] { return device->SetDeviceConfig(nullptr, Bstr(L"line-in='hdmi'").Get()); }};
  for (const auto& road : roads) {
    // The road's place in the array tells its target: 0, 2 and 4 go to HDMI, 1 and 3 to SDI.
    const bool toHdmi = (&road - roads) % 2 == 0;
    AfterRestart([&] { ASSERT_TRUE(SUCCEEDED(road())); });
    EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, 0), toHdmi ? 23u : 1u) << &road - roads;
  }
  EXPECT_EQ(SavedLineIn(1), L"hdmi");
  // S_FALSE speaks only of the device, which was selected already. The text is still applied, as
  // the saved value shows.
  EXPECT_HR(source->SetDevice(0, DeviceType::Video, L"line-in='sdi'"), S_FALSE);
  EXPECT_EQ(SavedLineIn(1), L"sdi");
}

TEST_F(AjaCapture, RollsBackALineInThatTheCardLacks) {
  Install();
  RegistryKey key;
  ASSERT_OK(key.Create(HKEY_CURRENT_USER, SettingsKey(2)));
  // Saved before the entry is selected, so the selection meets a line-in that this card does not
  // offer and falls back to the first option.
  ASSERT_OK(key.WriteText(L"line-in", L"analog"));
  ASSERT_OK(source->SetDevice(1));
  EXPECT_EQ(source->Get(L"line-in"), L"sdi");

  Next(1);
  // Only setting the property by its own name reports the missing option. As part of a text it is
  // dropped and the call succeeds, but the value stays "sdi" either way.
  EXPECT_HR(source->Set(L"line-in", L"analog"), kErrorFileNotFound);
  EXPECT_EQ(source->Get(L"line-in"), L"sdi");
  EXPECT_HR(source->SetDevice(1, DeviceType::Video, L"line-in='analog'"), S_FALSE);
  EXPECT_EQ(source->Get(L"line-in"), L"sdi");
  EXPECT_OK(source->Set(L"", L"line-in='analog'"));
  EXPECT_EQ(source->Get(L"line-in"), L"sdi");
  EXPECT_EQ(SavedLineIn(2), L"sdi");
  // Picture 1 follows picture 0, so none of the refused choices restarted the capture.
  EXPECT_EQ(Number(Next(1)), 1);
}

TEST_F(AjaCapture, ChangesCardsThroughEachInterface) {
  Install({{.signal = kPal}, {.identifier = "Other", .hasHdmi = false, .hasAnalog = true}});
  const Texts names = source->Devices();
  const auto object = source->As<IMObject_I>();
  const auto receiver = MakeObject<ReceiverRecorder>();
  EXPECT_HR(object->StartObject(nullptr), E_UNEXPECTED);
  EXPECT_HR(source->SetDevice(0), S_FALSE);
  ASSERT_OK(object->StartObject(receiver.Get()));
  Next();

  const auto select = [&](const std::wstring& name) {
    return source->As<IMDevice_I>()->SetDeviceListConfig(
        Bstr(L"video").Get(), Bstr(L"<video name='" + name + L"'/>").Get(), nullptr);
  };
  EXPECT_HR(select(L"nothing"), E_INVALIDARG);
  // The first card supplies entries 0 to 3, so name 4 is the first channel of the second card,
  // which has other line-ins.
  ASSERT_OK(select(names[4]));
  EXPECT_EQ(source->CurrentDevice(), 4);
  EXPECT_EQ(source->Options(L"line-in"), (Texts{L"sdi", L"analog"}));
  // The receiver hears of the change once, as a flush and then an end of input. The refused
  // selection before it left no entry.
  EXPECT_EQ(receiver->Entries(), (Texts{L"FlushInput(aja, 0)", L"EndOfInput(aja, 0)"}));
  EXPECT_FALSE(rig->IsLocked(L"Ch0"));
  // The new card is started by the thread, after the selection has returned, so the count has to
  // be awaited.
  EXPECT_TRUE(WaitUntil([&] { return rig->Card(1).Log().Count("StartCirculate") == 1; }));

  const auto configure = [&](const std::wstring& name) {
    return source->As<IZDDevice>()->SetDeviceConfig(Bstr(L"video::name='" + name + L"'").Get(),
                                                    nullptr);
  };
  // The same mistake has its own error code on this interface. The next call then goes back to the
  // last channel of the first card.
  EXPECT_HR(configure(L"nothing"), kErrorFileNotFound);
  ASSERT_OK(configure(names[3]));
  EXPECT_EQ(Number(Next(3)), 0);

  // What a selection's text asks of the new card outweighs that card's first option.
  ASSERT_OK(source->SetDevice(1, DeviceType::Video, L"line-in='hdmi'"));
  EXPECT_EQ(source->Get(L"line-in"), L"hdmi");
  Next(1);
  EXPECT_EQ(Card().RoutedTo(RouterInput::FrameBuffer, 1), 23u);
  EXPECT_EQ(SavedLineIn(2), L"hdmi");
}

}  // namespace
}  // namespace zd::test
